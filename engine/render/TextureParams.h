#pragma once

#include <cstdint>

namespace Ostrel {

// How a texture is filtered. Filter 0 nearest, 1 linear, 2 linear with nearest mipmap,
// 3 trilinear with the largest anisotropy the driver offers; other values keep the GL defaults.
struct TextureParams {
  bool mipmaps = false;
  int32_t filter = 1;
};

}  // namespace Ostrel
