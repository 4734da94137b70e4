#pragma once

#include <cstdint>
#include <memory>

namespace Ostrel {

// A decoded image: rows from the bottom row up, R G B (A) per texel. No pixels means no image.
struct ImageData {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;  // 32: four bytes R G B A per texel; any other value is uploaded as R G B
  int32_t dataSize = 0;      // size of the block in its pack; 0 for a loose image
  int32_t dataOffset = 0;    // position of the block in its pack; 0 for a loose image
  std::unique_ptr<uint8_t[]> pixels;
};

}  // namespace Ostrel
