/*
 * Builds texture and glyph files in memory, so tests need no binary assets on disk.
 * MakeFixedGlyphFile lays out a row of equal cells and hands them to MakeGlyphFile for encoding.
 */
#include "support/TestAssets.h"

#include "support/ByteBuilder.h"
#include "support/ImageFixtures.h"

namespace Testing {

std::vector<uint8_t> MakeTga(int width, int height, const std::function<uint32_t(int x, int y)>& texel) {
  ByteBuilder t = TgaHeader(kTgaPlain, static_cast<uint16_t>(width), static_cast<uint16_t>(height), 32, 0);
  // Descriptor 0: the bottom row comes first, each row left to right, B G R A.
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      // The colour 0x11223344 is written as the bytes 33 22 11 44.
      uint32_t rgba = texel(x, row);
      t.U8(static_cast<uint8_t>(rgba >> 8)).U8(static_cast<uint8_t>(rgba >> 16));
      t.U8(static_cast<uint8_t>(rgba >> 24)).U8(static_cast<uint8_t>(rgba));
    }
  }
  return t.Bytes();
}

std::vector<uint8_t> MakeGlyphFile(const std::vector<std::pair<uint16_t, Ostrel::FontGlyph>>& glyphs) {
  ByteBuilder f;
  // The header is the record count followed by eight zero bytes; each record is a 16-bit code and
  // four 32-bit numbers.
  f.I32(static_cast<int32_t>(glyphs.size())).Fill(8, 0);
  for (const auto& [code, g] : glyphs) f.U16(code).I32(g.x).I32(g.y).I32(g.width).I32(g.height);
  return f.Bytes();
}

std::wstring PrintableAscii() {
  std::wstring all;
  // The end is exclusive: 127 is a control character, which leaves 95 characters.
  for (wchar_t c = 32; c < 127; ++c) all.push_back(c);
  return all;
}

std::vector<uint8_t> MakeFixedGlyphFile(const std::wstring& characters, int width, int height) {
  std::vector<std::pair<uint16_t, Ostrel::FontGlyph>> glyphs;
  // With width 10, the third character gets x = 20.
  for (size_t i = 0; i < characters.size(); ++i)
    glyphs.push_back(
        {static_cast<uint16_t>(characters[i]), {static_cast<int32_t>(i) * width, 0, width, height}});
  return MakeGlyphFile(glyphs);
}

}  // namespace Testing
