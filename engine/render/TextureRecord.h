#pragma once

#include <cstdint>

#include "engine/render/AlphaCells.h"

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
  // Where the image holds alpha, worked out from its pixels at request time.
  AlphaCells alpha;
  bool mipmaps = false;
  // Its GL texture was deleted while no one held it; the next request uploads it again.
  bool dropped = false;  // minified, coarser levels are read: the cells do not hold for them
};

}  // namespace Ostrel
