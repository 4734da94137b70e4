/*
 * Turns a glyph file into a table indexed by character code. LoadFontGlyphs fetches the bytes and
 * DecodeFontGlyphs walks the fixed-size records.
 */
#include "engine/resources/FontGlyphReader.h"

#include "engine/resources/ByteReader.h"
#include "engine/resources/FileAccess.h"

namespace Ostrel {
namespace {

constexpr size_t kFirstRecord = 12;
// 2 bytes of code and four 4-byte values: 2 + 16 = 18.
constexpr size_t kRecordSize = 18;

}  // namespace

FontGlyphTable DecodeFontGlyphs(std::span<const uint8_t> file) {
  FontGlyphTable table{};
  ByteReader header(file);
  int32_t count = 0;
  if (!header.ReadI32(count) || count <= 0) return table;
  for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
    size_t at = kFirstRecord + k * kRecordSize;
    // The count may promise more than the file holds: 40 bytes fit one record, since the second
    // would end at 48.
    if (at + kRecordSize > file.size()) break;
    ByteReader record(file.subspan(at, kRecordSize));
    uint16_t code = 0;
    FontGlyph glyph;
    record.ReadU16(code);
    record.ReadI32(glyph.x);
    record.ReadI32(glyph.y);
    record.ReadI32(glyph.width);
    record.ReadI32(glyph.height);
    // A code listed twice keeps its last record.
    if (code < table.size()) table[code] = glyph;
  }
  return table;
}

FontGlyphTable LoadFontGlyphs(const std::wstring& path) {
  std::optional<std::vector<uint8_t>> file = ReadFileBytes(path);
  if (!file) return FontGlyphTable{};
  return DecodeFontGlyphs(*file);
}

}  // namespace Ostrel
