#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

struct TextureRecord;

// One picture or animation strip of a sprite sheet. Frame k starts at x + k * (width + spacing),
// on the same row; y counts down from the image's top edge. A look-up that finds nothing gives
// the defaults.
struct SpriteDef {
  std::wstring name;
  std::wstring next;  // animation that follows this one (empty: none)
  int16_t frameCount = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 1;
  int32_t height = 1;
  int32_t delay = 30;  // ms per frame
  int32_t spacing = 0;
  TextureRecord* texture = nullptr;
};

}  // namespace Ostrel
