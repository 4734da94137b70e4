#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/FontGlyphTable.h"

namespace Testing {

// An uncompressed 32-bit TGA of w x h texels; texel(x, y) gives 0xRRGGBBAA with y counted down
// from the top row, as sprite sheets count it.
std::vector<uint8_t> MakeTga(int width, int height, const std::function<uint32_t(int x, int y)>& texel);

// A glyph file (.dat) with one record per entry.
std::vector<uint8_t> MakeGlyphFile(const std::vector<std::pair<uint16_t, Ostrel::FontGlyph>>& glyphs);

// The printable ASCII characters, space to '~'.
std::wstring PrintableAscii();

// A glyph file for a font whose every glyph is width x height, cell i at x = i * width, y = 0,
// for the characters given.
std::vector<uint8_t> MakeFixedGlyphFile(const std::wstring& characters, int width, int height);

}  // namespace Testing
