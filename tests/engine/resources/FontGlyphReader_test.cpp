/*
 * Checks how a glyph file becomes a 256-slot table: byte buffers built in memory go through
 * DecodeFontGlyphs, and a file on disk goes through LoadFontGlyphs. The layout is a 32-bit count,
 * eight bytes that are passed over, then records of 18 bytes, a 16-bit code and four 32-bit
 * values. Results are compared over the whole table, so a value written to an unexpected slot
 * fails as well as a missing one.
 */
#include "engine/resources/FontGlyphReader.h"

#include <gtest/gtest.h>

#include "support/ByteBuilder.h"
#include "support/ScratchDir.h"

using Testing::ByteBuilder;

namespace {

// The count is written as given, even where it disagrees with the records appended later; the
// cases with 1000 and -5 depend on that.
ByteBuilder Glyphs(int32_t count) {
  ByteBuilder b;
  b.I32(count).Fill(8, 0xEE);
  return b;
}

ByteBuilder& Record(ByteBuilder& b, uint16_t code, int32_t x, int32_t y, int32_t w, int32_t h) {
  return b.U16(code).I32(x).I32(y).I32(w).I32(h);
}

struct Entry {
  int code, x, y, width, height;
};

// Codes missing from the set must have four zeros, so an empty set demands an all-zero table.
void ExpectTable(const Ostrel::FontGlyphTable& table, const std::vector<Entry>& set) {
  for (int code = 0; code < 256; ++code) {
    Entry want{code, 0, 0, 0, 0};
    for (const Entry& e : set)
      if (e.code == code) want = e;
    SCOPED_TRACE(code);
    EXPECT_EQ(table[code].x, want.x);
    EXPECT_EQ(table[code].y, want.y);
    EXPECT_EQ(table[code].width, want.width);
    EXPECT_EQ(table[code].height, want.height);
  }
}

}  // namespace

TEST(FontGlyphReader, ReadsRecordsIntoTheTable) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<Entry> glyphs;
  };
  ByteBuilder two = Glyphs(2);
  Record(Record(two, 'A', 1, 2, 3, 4), ' ', 5, 6, 7, 8);
  ByteBuilder dup = Glyphs(2);
  Record(Record(dup, 65, 1, 1, 1, 1), 65, 9, 8, 7, 6);
  ByteBuilder high = Glyphs(3);
  // Cut to eight bits, 256 would land in slot 0, which must stay zero. 255 is the last code that
  // has a slot.
  Record(Record(Record(high, 256, 1, 1, 1, 1), 0xFFFF, 2, 2, 2, 2), 255, 3, 4, 5, 6);
  ByteBuilder past = Glyphs(1000);
  // 17 bytes are one fewer than a record needs.
  Record(Record(past, 'a', 1, 2, 3, 4), 'b', 5, 6, 7, 8).Fill(17, 0);  // a third record cut short
  ByteBuilder negative = Glyphs(-5);
  Record(negative, 'A', 1, 2, 3, 4);
  ByteBuilder fewer = Glyphs(1);
  Record(Record(fewer, 'A', 1, 2, 3, 4), 'B', 5, 6, 7, 8);
  ByteBuilder negativeValues = Glyphs(1);
  Record(negativeValues, 'z', -1, -2, -3, -4);
  const Case cases[] = {
      {"no bytes", {}, {}},
      {"count cut short", {1, 0}, {}},
      {"count 0", Glyphs(0).Bytes(), {}},
      {"two records", two.Bytes(), {{'A', 1, 2, 3, 4}, {' ', 5, 6, 7, 8}}},
      {"a later record for a code replaces the earlier", dup.Bytes(), {{65, 9, 8, 7, 6}}},
      {"codes of 256 and more are ignored", high.Bytes(), {{255, 3, 4, 5, 6}}},
      {"a count past the end keeps the whole records", past.Bytes(), {{'a', 1, 2, 3, 4}, {'b', 5, 6, 7, 8}}},
      {"a negative count reads nothing", negative.Bytes(), {}},
      {"records beyond the count are not read", fewer.Bytes(), {{'A', 1, 2, 3, 4}}},
      {"values are signed", negativeValues.Bytes(), {{'z', -1, -2, -3, -4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectTable(Ostrel::DecodeFontGlyphs(c.file), c.glyphs);
  }
}

TEST(FontGlyphReader, LoadsAFileAndGivesZerosForAMissingOne) {
  Testing::ScratchDir dir;
  ByteBuilder file = Glyphs(1);
  Record(file, 'Q', 10, 20, 30, 40);
  dir.Write("data/fonts/F.dat", file.Bytes());
  ExpectTable(Ostrel::LoadFontGlyphs(L"data/fonts/F.dat"), {{'Q', 10, 20, 30, 40}});
  ExpectTable(Ostrel::LoadFontGlyphs(L"data/fonts/none.dat"), {});
}
