/*
 * Feeds hand-built packs to the four index readers (textures, sprites, fonts, audio) and checks
 * the returned status together with the index that was filled. A pack starts with the magic OPAK
 * and a 32-bit count, followed by entries that begin with a length-prefixed name; data blocks are
 * given by size and offset. The helpers append one entry at a time without touching the count, so
 * a test can make the two disagree. In the refused packs the index must stay empty, even if
 * entries before the fault were good.
 */
#include "engine/resources/PackIndex.h"

#include <gtest/gtest.h>

#include "engine/resources/ByteReader.h"
#include "support/ByteBuilder.h"

using Ostrel::PackStatus;
using Testing::ByteBuilder;

namespace {

ByteBuilder Pack(int32_t count) {
  ByteBuilder b;
  b.Text("OPAK").I32(count);
  return b;
}

// Behind the name come five 32-bit values, 20 bytes. Nothing checks that size fits the dimensions,
// so bad combinations can be written on purpose.
ByteBuilder& Texture(ByteBuilder& b, const std::string& name, int32_t w, int32_t h, int32_t bits,
                     int32_t size, int32_t offset) {
  return b.Name(name).I32(w).I32(h).I32(bits).I32(size).I32(offset);
}

ByteBuilder& Audio(ByteBuilder& b, const std::string& name, int32_t freq, int32_t format, int32_t size,
                   int32_t offset) {
  return b.Name(name).I32(freq).I32(format).I32(size).I32(offset);
}

ByteBuilder& Sprite(ByteBuilder& b, const std::string& name, int32_t frames, int32_t x, int32_t y, int32_t w,
                    int32_t h, int32_t delay, int32_t spacing, const std::string& next) {
  return b.Name(name).I32(frames).I32(x).I32(y).I32(w).I32(h).I32(delay).I32(spacing).Name(next);
}

// Taking the reader as a parameter lets one helper serve the four index types; the index type is
// deduced and has to match the reader.
template <typename Index, typename Reader>
PackStatus Read(const ByteBuilder& b, Index& index, Reader reader) {
  Ostrel::ByteReader in(b.Bytes());
  return reader(in, index);
}

}  // namespace

TEST(PackIndex, ReadsTextureEntriesAndKeepsTheFirstOfADuplicate) {
  ByteBuilder b = Pack(3);
  Texture(b, "PD_A", 2, 1, 24, 6, 0);
  Texture(b, "PD_B", 1, 1, 32, 4, 6);
  // Differs from the first PD_A in width, bits and size, so the checks below tell which of the two
  // was kept.
  Texture(b, "PD_A", 1, 1, 24, 3, 0);
  // Offsets count from the start of the pack, so a block at 0 lies over the index itself and is
  // still accepted: the range has to be inside the pack, not behind the index.
  b.Fill(16, 0);  // data blocks behind the index
  Ostrel::TextureIndex index;
  ASSERT_EQ(Read(b, index, Ostrel::ReadTextureIndex), PackStatus::Ok);
  ASSERT_EQ(index.size(), 2u);
  const auto& a = index.at(L"PD_A");
  EXPECT_EQ(a.width, 2);
  EXPECT_EQ(a.height, 1);
  EXPECT_EQ(a.bitsPerPixel, 24);
  EXPECT_EQ(a.dataSize, 6);
  EXPECT_EQ(a.dataOffset, 0);
  EXPECT_EQ(index.at(L"PD_B").bitsPerPixel, 32);
}

TEST(PackIndex, ReadsSheetsWithTheirSprites) {
  ByteBuilder b = Pack(2);
  // A sheet is a name and a sprite count, directly followed by that many sprite records.
  b.Name("PD_Sheet").I32(2);
  Sprite(b, "ID_RUN", 6, 0, 64, 32, 32, 80, 2, "ID_IDLE");
  Sprite(b, "ID_BIG", 70000, 1, 2, 3, 4, 5, 6, "");
  // A sheet without sprites still gets its key in the index.
  b.Name("PD_Empty").I32(0);
  Ostrel::SpriteIndex index;
  ASSERT_EQ(Read(b, index, Ostrel::ReadSpriteIndex), PackStatus::Ok);
  ASSERT_EQ(index.size(), 2u);
  const auto& sheet = index.at(L"PD_Sheet");
  ASSERT_EQ(sheet.size(), 2u);
  EXPECT_EQ(sheet[0].name, L"ID_RUN");
  EXPECT_EQ(sheet[0].frameCount, 6);
  EXPECT_EQ(sheet[0].x, 0);
  EXPECT_EQ(sheet[0].y, 64);
  EXPECT_EQ(sheet[0].width, 32);
  EXPECT_EQ(sheet[0].height, 32);
  EXPECT_EQ(sheet[0].delay, 80);
  EXPECT_EQ(sheet[0].spacing, 2);
  EXPECT_EQ(sheet[0].next, L"ID_IDLE");
  EXPECT_EQ(sheet[1].frameCount, 4464);  // the low 16 bits of 70000
  EXPECT_EQ(sheet[1].next, L"");
  EXPECT_TRUE(index.at(L"PD_Empty").empty());
}

TEST(PackIndex, ReadsFontAndAudioEntries) {
  ByteBuilder fonts = Pack(1);
  fonts.Name("PD_Font").I32(1).I32(-2).I32(3).I32(4);
  Ostrel::FontIndex fontIndex;
  ASSERT_EQ(Read(fonts, fontIndex, Ostrel::ReadFontIndex), PackStatus::Ok);
  EXPECT_EQ(fontIndex.at(L"PD_Font").values, (std::array<int32_t, 4>{1, -2, 3, 4}));

  ByteBuilder audio = Pack(1);
  // The pack is 8 + 8 + 16 = 32 bytes long, so a block of 4 at offset 0 fits without appended
  // data.
  Audio(audio, "jump", 22050, 0x1101, 4, 0);
  Ostrel::AudioIndex audioIndex;
  ASSERT_EQ(Read(audio, audioIndex, Ostrel::ReadAudioIndex), PackStatus::Ok);
  const auto& jump = audioIndex.at(L"jump");
  EXPECT_EQ(jump.frequency, 22050);
  EXPECT_EQ(jump.format, 0x1101);
  EXPECT_EQ(jump.dataSize, 4);
  EXPECT_EQ(jump.dataOffset, 0);
}

TEST(PackIndex, RefusesBadPacksWithoutReadingAnEntry) {
  struct Case {
    const char* what;
    ByteBuilder pack;
    PackStatus status;
  };
  // Writes one entry whatever the count says. The result is 8 + 5 + 20 = 33 bytes long, the size
  // that the block ranges in the cases are measured against.
  auto texture = [](int32_t count, int32_t w, int32_t h, int32_t bits, int32_t size, int32_t offset) {
    ByteBuilder b = Pack(count);
    Texture(b, "T", w, h, bits, size, offset);
    return b;
  };
  ByteBuilder badMagic;
  badMagic.Text("OPAC").I32(0);
  ByteBuilder shortMagic;
  shortMagic.Text("OPA");
  ByteBuilder noCount;
  noCount.Text("OPAK").U16(1);
  ByteBuilder longName = Pack(1);
  longName.I32(1000).Text("T");
  ByteBuilder negativeName = Pack(1);
  // The 40 bytes are more than the rest of an entry needs, so the refusal has to come from the
  // length and not from running out of data.
  negativeName.I32(-1).Fill(40, 0);
  // With a count of 2 the first entry is good and the second is absent, yet the index must come
  // out empty. A 2 x 2 image at 32 bits needs 16 bytes, so a size of 15 is refused. The huge image
  // needs 65536 * 65536 * 4 bytes, which wraps to 0 in 32-bit arithmetic and would then agree with
  // its size of 0; the check has to be made in a wider type or by division.
  std::vector<Case> cases = {
      {"wrong magic", badMagic, PackStatus::BadMagic},
      {"magic cut short", shortMagic, PackStatus::BadMagic},
      {"count missing", noCount, PackStatus::Corrupt},
      {"negative count", Pack(-1), PackStatus::Corrupt},
      {"count past the end", texture(2, 1, 1, 24, 3, 0), PackStatus::Corrupt},
      {"huge count", texture(0x7FFFFFFF, 1, 1, 24, 3, 0), PackStatus::Corrupt},
      {"name longer than the pack", longName, PackStatus::Corrupt},
      {"negative name length", negativeName, PackStatus::Corrupt},
      {"block past the end", texture(1, 1, 1, 24, 3, 1000), PackStatus::Corrupt},
      {"negative offset", texture(1, 1, 1, 24, 3, -1), PackStatus::Corrupt},
      {"negative size", texture(1, 1, 1, 24, -3, 0), PackStatus::Corrupt},
      {"size smaller than the image", texture(1, 2, 2, 32, 15, 0), PackStatus::Corrupt},
      {"negative width", texture(1, -1, 1, 24, 3, 0), PackStatus::Corrupt},
      {"huge image", texture(1, 65536, 65536, 32, 0, 0), PackStatus::Corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ostrel::TextureIndex index;
    EXPECT_EQ(Read(c.pack, index, Ostrel::ReadTextureIndex), c.status);
    EXPECT_TRUE(index.empty());
  }

  ByteBuilder negativeSprites = Pack(1);
  // The zeros behind the count leave enough to read, so the negative count itself is what gets
  // refused.
  negativeSprites.Name("S").I32(-1).Fill(64, 0);
  ByteBuilder manySprites = Pack(1);
  manySprites.Name("S").I32(1000);
  Sprite(manySprites, "A", 1, 0, 0, 1, 1, 1, 0, "");
  ByteBuilder badNext = Pack(1);
  // 28 zero bytes stand for the seven numbers of a sprite; the name of the next sprite then claims
  // 50 bytes that are not there.
  badNext.Name("S").I32(1).Name("A").Fill(28, 0).I32(50);
  for (const ByteBuilder* b : {&negativeSprites, &manySprites, &badNext}) {
    Ostrel::SpriteIndex index;
    EXPECT_EQ(Read(*b, index, Ostrel::ReadSpriteIndex), PackStatus::Corrupt);
    EXPECT_TRUE(index.empty());
  }

  ByteBuilder audioPast = Pack(1);
  // The block ends at 100, but the pack is 29 bytes long.
  Audio(audioPast, "a", 1, 1, 100, 0);
  ByteBuilder audioNegative = Pack(1);
  Audio(audioNegative, "a", 1, 1, -4, 0);
  for (const ByteBuilder* b : {&audioPast, &audioNegative}) {
    Ostrel::AudioIndex index;
    EXPECT_EQ(Read(*b, index, Ostrel::ReadAudioIndex), PackStatus::Corrupt);
    EXPECT_TRUE(index.empty());
  }

  ByteBuilder fontShort = Pack(1);
  // Three of the four values a font entry needs.
  fontShort.Name("F").I32(1).I32(2).I32(3);
  Ostrel::FontIndex fontIndex;
  EXPECT_EQ(Read(fontShort, fontIndex, Ostrel::ReadFontIndex), PackStatus::Corrupt);
  EXPECT_TRUE(fontIndex.empty());
}

TEST(PackIndex, ReadsFromAnOpenFile) {
  ByteBuilder b = Pack(1);
  Audio(b, "a", 8000, 0x1100, 2, 28);
  b.U8(7).U8(8);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(b.Bytes().data(), 1, b.Size(), file);
  // Writing left the position at the end of the file, and C requires a repositioning call between
  // writing and reading the same stream.
  std::rewind(file);
  Ostrel::ByteReader in(file);
  Ostrel::AudioIndex index;
  EXPECT_EQ(Ostrel::ReadAudioIndex(in, index), PackStatus::Ok);
  EXPECT_EQ(index.at(L"a").dataOffset, 28);
  // The test opened the file and closes it itself, after the last use of the reader.
  std::fclose(file);
}
