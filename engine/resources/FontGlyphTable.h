#pragma once

#include <array>
#include <cstdint>

namespace Ostrel {

// One glyph's rectangle in its font texture, in texels; y counts down from the top edge.
// The width is also the advance and the height the line height.
struct FontGlyph {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Glyphs by character code 0-255; a character without a glyph is all zeros.
using FontGlyphTable = std::array<FontGlyph, 256>;

}  // namespace Ostrel
