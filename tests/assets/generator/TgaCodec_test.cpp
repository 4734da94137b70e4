/*
 * Checks the TGA encoder byte for byte against hand-built files, then by round trips, and checks
 * that the decoder rejects damaged input. Small images are spelled as rows of letters, which the
 * helpers turn into texels, headers and packets. The round trips send each encoded file through
 * both the engine's reader and the generator's own decoder and compare each result with the source
 * image, so an error that the encoder and its decoder share can still show.
 */
#include "assets/generator/TgaCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/resources/TgaReader.h"
#include "support/LogCapture.h"

namespace {

using Assets::TgaCodec;

// A texel named by a letter: 'a' is B=1 G=2 R=3 A=4, 'b' is 11 12 13 14, ...; '.' is all zero.
std::vector<uint8_t> Texel(char name) {
  if (name == '.') return {0, 0, 0, 0};
  // Letters 'a' to 'z' fit in a byte: 'z' has base 250 and ends at 254. The four channels differ,
  // so a swapped channel order changes the result.
  uint8_t base = static_cast<uint8_t>((name - 'a') * 10);
  return {static_cast<uint8_t>(base + 1), static_cast<uint8_t>(base + 2), static_cast<uint8_t>(base + 3),
          static_cast<uint8_t>(base + 4)};
}

// An image from its rows, top first.
TgaCodec::Pixels Image(const std::vector<std::string>& rows) {
  TgaCodec::Pixels image;
  // The width comes from the first row, so there must be at least one row and all rows must have
  // equal length; otherwise bgra would not match the stated size.
  image.width = static_cast<int>(rows.front().size());
  image.height = static_cast<int>(rows.size());
  for (const auto& row : rows) {
    for (char c : row) {
      std::vector<uint8_t> t = Texel(c);
      image.bgra.insert(image.bgra.end(), t.begin(), t.end());
    }
  }
  return image;
}

// Width and height are stored low byte first: 300 becomes 44, then 1.
std::vector<uint8_t> Header(int width, int height) {
  return {0,
          0,
          10,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          static_cast<uint8_t>(width),
          static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(height),
          static_cast<uint8_t>(height >> 8),
          32,
          0x08};
}

// The packet byte is written as given, so the caller must match it with the texels: one letter for
// a run, whatever its length, and one letter per texel for a raw packet.
void Append(std::vector<uint8_t>& out, uint8_t packet, const std::string& texels) {
  out.push_back(packet);
  for (char c : texels) {
    std::vector<uint8_t> t = Texel(c);
    out.insert(out.end(), t.begin(), t.end());
  }
}

// The engine's texels (R G B A, bottom row first) turned back into B G R A, top row first.
std::vector<uint8_t> TopFirstBgra(const Ostrel::ImageData& image) {
  std::vector<uint8_t> out;
  for (int y = image.height - 1; y >= 0; --y) {
    // The stride assumes four bytes per texel with no padding between rows.
    const uint8_t* row = image.pixels.get() + static_cast<size_t>(y) * image.width * 4;
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = row + x * 4;
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  return out;
}

TEST(TgaCodec, PacketsAreChosenPerRowAndStoredBottomRowFirst) {
  // Bottom row first: a run of four, then the top row's run of two (not joined to the row
  // below) and a raw stretch that stops where the next run begins.
  std::vector<uint8_t> expected = Header(7, 2);
  // The high bit marks a run and the low seven bits hold the count less one, so 0x86 repeats "d"
  // seven times and fills the bottom row. The top row's packets cover 2 + 2 + 3 texels.
  Append(expected, 0x86, "d");
  Append(expected, 0x81, "d");
  Append(expected, 0x01, "bc");
  Append(expected, 0x82, ".");
  EXPECT_EQ(TgaCodec::Encode(Image({"ddbc...", "ddddddd"})), expected);

  // Packets hold at most 128 texels.
  std::vector<uint8_t> longRun = Header(300, 1);
  Append(longRun, 0xFF, "a");
  Append(longRun, 0xFF, "a");
  // 300 texels split into 128 + 128 + 44, and the last count is stored as 43.
  Append(longRun, 0x80 | 43, "a");
  EXPECT_EQ(TgaCodec::Encode(Image({std::string(300, 'a')})), longRun);

  std::string alternating;
  for (int i = 0; i < 130; ++i) alternating += i % 2 ? 'b' : 'a';
  std::vector<uint8_t> longRaw = Header(130, 1);
  // No two neighbours are equal, so no run can form: 128 texels go into one raw packet and the
  // remaining two, "ab", into another.
  Append(longRaw, 0x7F, alternating.substr(0, 128));
  Append(longRaw, 0x01, "ab");
  EXPECT_EQ(TgaCodec::Encode(Image({alternating})), longRaw);
}

TEST(TgaCodec, TheEngineAndTheGeneratorReadBackTheSameTexels) {
  // The runs of 140 and 200 exceed one packet, while raw never repeats a neighbour; the 129-wide
  // rows below pass the packet limit by a single texel.
  std::string mixed = "abcc.....d" + std::string(140, 'e') + "fgfgfg" + std::string(200, '.') + "hh";
  std::string raw;
  for (size_t i = 0; i < mixed.size(); ++i) raw += static_cast<char>('a' + i % 7);
  const std::vector<std::vector<std::string>> cases = {
      {"a"},
      {"ab", "ba"},
      {"a", "a", "b", "c", "c"},
      {mixed, raw, std::string(mixed.rbegin(), mixed.rend()), std::string(mixed.size(), '.')},
      {raw.substr(0, 129), raw.substr(1, 129), std::string(129, 'c')},
  };
  for (const auto& rows : cases) {
    SCOPED_TRACE(rows.front().substr(0, 20) + " (" + std::to_string(rows.front().size()) + "x" +
                 std::to_string(rows.size()) + ")");
    TgaCodec::Pixels image = Image(rows);
    std::vector<uint8_t> file = TgaCodec::Encode(image);
    // Bounds the growth from packet bytes when nothing compresses: the single texel "a" takes 18 +
    // 1 + 4 = 23 bytes, under the limit of 24.
    EXPECT_LT(file.size(), 18 + image.bgra.size() + image.bgra.size() / 128 + rows.size() + 1);
    // Capture must begin before the decode, so that a warning from the engine's reader would be
    // seen below.
    Testing::LogCapture log;
    Ostrel::ImageData read = Ostrel::DecodeTGA(file, L"t.tga");
    ASSERT_TRUE(read.pixels);
    EXPECT_EQ(read.width, image.width);
    EXPECT_EQ(read.height, image.height);
    EXPECT_EQ(read.bitsPerPixel, 32);
    EXPECT_EQ(TopFirstBgra(read), image.bgra);
    EXPECT_TRUE(log.Lines().empty());
    TgaCodec::Pixels again = TgaCodec::Decode(file);
    EXPECT_EQ(again.width, image.width);
    EXPECT_EQ(again.height, image.height);
    EXPECT_EQ(again.bgra, image.bgra);
  }
}

TEST(TgaCodec, DecodesUncompressedTopFirstFilesAndRefusesDamagedOnes) {
  // Type 2 is uncompressed, and the 0x20 bit in the last byte means top row first, so "abcd" reads
  // as "ab" over "cd".
  std::vector<uint8_t> plain = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28};
  for (char c : std::string("abcd")) {
    std::vector<uint8_t> t = Texel(c);
    plain.insert(plain.end(), t.begin(), t.end());
  }
  EXPECT_EQ(TgaCodec::Decode(plain).bgra, Image({"ab", "cd"}).bgra);

  std::vector<uint8_t> good = TgaCodec::Encode(Image({"abcc", "dddd"}));
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // Byte 23 is where the bottom row ends: 18 for the header and 5 for the run of "d", which leaves
  // the top row without packets.
  std::vector<Case> cases = {{"short header", {good.begin(), good.begin() + 17}},
                             {"last packet cut short", {good.begin(), good.end() - 1}},
                             {"packets missing", {good.begin(), good.begin() + 23}},
                             {"24 bits", good},
                             {"colour-mapped", good},
                             {"right to left", good},
                             {"plain data cut short", {plain.begin(), plain.end() - 1}}};
  // These indices follow the order of the list above, so a case inserted before them would shift
  // which file is altered.
  cases[3].file[16] = 24;
  cases[4].file[2] = 9;
  cases[5].file[17] |= 0x10;
  std::vector<uint8_t> overlong = Header(2, 1);
  // A run of three in an image of two texels.
  Append(overlong, 0x82, "a");
  cases.push_back({"run past the image end", overlong});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(TgaCodec::Decode(c.file), std::runtime_error);
  }
}

}  // namespace
