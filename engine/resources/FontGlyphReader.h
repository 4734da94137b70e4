#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/resources/FontGlyphTable.h"

namespace Ostrel {

// Reads a glyph file (.dat): record count, 8 unused bytes, then records of a 16-bit character
// code and four 32-bit values x, y, width, height. Codes of 256 and more and records past the
// end of the file are ignored. All zeros when the file cannot be opened.
FontGlyphTable LoadFontGlyphs(const std::wstring& path);
// The same on the file's bytes.
FontGlyphTable DecodeFontGlyphs(std::span<const uint8_t> file);

}  // namespace Ostrel
