#pragma once

#include <cstdint>

namespace Ostrel {

// One shared texture, owned by the texture manager from its first request until shutdown.
// The size is known at request time; the GL name stays 0 until the main thread has uploaded it.
struct TextureRecord {
  uint32_t glName = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t refCount = 0;
  // Wrap mode (repeat or clamp to edge) per axis; set through TextureManager::SetWrapMode.
  bool repeatS = false;
  bool repeatT = false;
};

}  // namespace Ostrel
