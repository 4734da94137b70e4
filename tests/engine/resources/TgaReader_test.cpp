/*
 * Checks the TGA decoder on images built in memory, its file loader, and FlipImage on a bare pixel
 * array. Pixels are stored as B G R (A) and delivered as R G B (A); plain images are also turned
 * so that the bottom row comes first and rows run left to right, while run-length images keep
 * their stored order. Test pixels are named by letters, so an expected picture such as "cdab"
 * shows the reordering directly. Refused files must give no pixels and exactly the expected log
 * lines.
 */
#include "engine/resources/TgaReader.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/ImageFixtures.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Testing::kTgaPlain;
using Testing::kTgaRunLength;
using Testing::TgaHeader;

namespace {

std::vector<std::string> Errors(std::initializer_list<const char*> messages) {
  std::vector<std::string> lines;
  for (const char* m : messages) lines.push_back(Testing::ErrorLine(m));
  return lines;
}

// Stored B G R (A) pixels named by one letter each: 'a' is B=1 G=2 R=3 A=4, 'b' is 11 12 13 14, ...
std::vector<uint8_t> Stored(const std::string& names, int bytesPerPixel) {
  std::vector<uint8_t> out;
  for (char n : names) {
    // The channels of a pixel differ, and so do the pixels, which makes a swapped channel or a
    // misplaced pixel visible. Up to 'z' the values stay within a byte: 25 * 10 + 4 = 254.
    uint8_t base = static_cast<uint8_t>((n - 'a') * 10);
    for (int k = 1; k <= bytesPerPixel; ++k) out.push_back(static_cast<uint8_t>(base + k));
  }
  return out;
}

// The same pixels as the reader delivers them: R G B (A).
std::vector<uint8_t> Delivered(const std::string& names, int bytesPerPixel) {
  std::vector<uint8_t> out = Stored(names, bytesPerPixel);
  // Swaps the first and third byte of each pixel and leaves a fourth, alpha, where it is.
  for (size_t at = 0; at < out.size(); at += static_cast<size_t>(bytesPerPixel))
    std::swap(out[at], out[at + 2]);
  return out;
}

std::vector<uint8_t> PixelsOf(const Ostrel::ImageData& image) {
  // The length comes from the image's own fields, so callers check first that it has pixels and
  // the expected dimensions are reported separately.
  size_t size = static_cast<size_t>(image.width) * image.height * (image.bitsPerPixel / 8);
  return std::vector<uint8_t>(image.pixels.get(), image.pixels.get() + size);
}

}  // namespace

TEST(TgaReader, DecodesPlainAndRunLengthImages) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int width, height, bits;
    std::vector<uint8_t> pixels;
  };
  // Descriptor bit 0x20 means the top row is stored first and 0x10 means right to left. With both,
  // abc over def first becomes def over abc and then fed over cba. In a packet byte the high bit
  // marks a run and the low seven bits hold the length minus one: 0x82 repeats one pixel three
  // times, 0x02 is followed by three. 0xFF and 0x7F announce 128 pixels where fewer are left;
  // decoding stops once the image is full, so the raw packet needs no bytes beyond its one used
  // pixel.
  const Case cases[] = {
      {"plain, rows as stored", TgaHeader(kTgaPlain, 2, 2, 24, 0).Raw(Stored("abcd", 3)).Bytes(), 2, 2, 24,
       Delivered("abcd", 3)},
      {"plain, top row first comes out bottom row first",
       TgaHeader(kTgaPlain, 2, 2, 24, 0x20).Raw(Stored("abcd", 3)).Bytes(), 2, 2, 24, Delivered("cdab", 3)},
      {"plain, right to left comes out mirrored",
       TgaHeader(kTgaPlain, 3, 1, 32, 0x10).Raw(Stored("abc", 4)).Bytes(), 3, 1, 32, Delivered("cba", 4)},
      {"plain, both flips", TgaHeader(kTgaPlain, 3, 2, 32, 0x30).Raw(Stored("abcdef", 4)).Bytes(), 3, 2, 32,
       Delivered("fedcba", 4)},
      {"plain, odd height keeps the middle row",
       TgaHeader(kTgaPlain, 1, 3, 24, 0x20).Raw(Stored("abc", 3)).Bytes(), 1, 3, 24, Delivered("cba", 3)},
      {"plain, trailing bytes ignored",
       TgaHeader(kTgaPlain, 1, 1, 24, 0).Raw(Stored("a", 3)).Text("TRUEVISION").Bytes(), 1, 1, 24,
       Delivered("a", 3)},
      {"run packet 0x82 writes its pixel three times",
       TgaHeader(kTgaRunLength, 3, 1, 24, 0).U8(0x82).Raw(Stored("a", 3)).Bytes(), 3, 1, 24,
       Delivered("aaa", 3)},
      {"raw packet 0x02 holds three pixels",
       TgaHeader(kTgaRunLength, 3, 1, 32, 0).U8(0x02).Raw(Stored("abc", 4)).Bytes(), 3, 1, 32,
       Delivered("abc", 4)},
      {"run-length with top-first descriptor is not flipped",
       TgaHeader(kTgaRunLength, 2, 2, 24, 0x30)
           .U8(0x01)
           .Raw(Stored("ab", 3))
           .U8(0x81)
           .Raw(Stored("c", 3))
           .Bytes(),
       2, 2, 24, Delivered("abcc", 3)},
      {"a run past the image end is cut",
       TgaHeader(kTgaRunLength, 2, 1, 24, 0).U8(0xFF).Raw(Stored("a", 3)).Bytes(), 2, 1, 24,
       Delivered("aa", 3)},
      {"a raw packet past the image end is cut",
       TgaHeader(kTgaRunLength, 2, 1, 24, 0)
           .U8(0x00)
           .Raw(Stored("a", 3))
           .U8(0x7F)
           .Raw(Stored("b", 3))
           .Bytes(),
       2, 1, 24, Delivered("ab", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::LogCapture log;
    // The name is used for messages; the bytes come from the vector.
    Ostrel::ImageData image = Ostrel::DecodeTGA(c.file, L"t.tga");
    ASSERT_TRUE(image.pixels);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.bitsPerPixel, c.bits);
    // Size and offset describe a block in a pack and stay 0 for an image decoded from a TGA.
    EXPECT_EQ(image.dataSize, 0);
    EXPECT_EQ(image.dataOffset, 0);
    EXPECT_EQ(PixelsOf(image), c.pixels);
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(TgaReader, RefusesBadFilesWithTheirMessages) {
  const char* kLoad = "Failed to load texture t.tga.";
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<std::string> lines;
  };
  std::vector<uint8_t> shortSignature = TgaHeader(kTgaPlain, 1, 1, 24, 0).Bytes();
  // The signature takes 12 bytes, so 11 are one too few. The cut to 12 below keeps it whole but
  // leaves nothing of the header after it, and 17 is one byte short of signature and header
  // together.
  shortSignature.resize(11);
  std::vector<uint8_t> shortPlainHeader = TgaHeader(kTgaPlain, 1, 1, 24, 0).Bytes();
  shortPlainHeader.resize(17);
  std::vector<uint8_t> shortPackedHeader = TgaHeader(kTgaRunLength, 1, 1, 24, 0).Bytes();
  shortPackedHeader.resize(12);
  // A file too short for the signature gets one line; the later failures log their reason first
  // and then the general one. The huge plain image would need 65535 * 65535 * 4 bytes, more than
  // 32 bits can hold. The huge run-length image has 131070 pixels and four data bytes, while a
  // packet gives at most 128 pixels; it is refused with its dimensions and not with a read error.
  // In the last case the raw packet needs 12 bytes and has 6, which ends inside the second pixel.
  const Case cases[] = {
      {"empty file", {}, Errors({"Failed to parse TGA header 't.tga'."})},
      {"signature cut short", shortSignature, Errors({"Failed to parse TGA header 't.tga'."})},
      {"plain header cut short", shortPlainHeader,
       Errors({"Failed to read uncompressed TGA header.", kLoad})},
      {"run-length header missing", shortPackedHeader,
       Errors({"Failed to read compressed TGA header.", kLoad})},
      {"zero width", TgaHeader(kTgaPlain, 0, 1, 24, 0).Bytes(),
       Errors({"Failed to load uncompressed TGA file (w=0, h=1, bits=24).", kLoad})},
      {"zero height, run-length (same message)", TgaHeader(kTgaRunLength, 4, 0, 32, 0).Bytes(),
       Errors({"Failed to load uncompressed TGA file (w=4, h=0, bits=32).", kLoad})},
      {"16 bits", TgaHeader(kTgaPlain, 1, 1, 16, 0).U16(0).Bytes(),
       Errors({"Failed to load uncompressed TGA file (w=1, h=1, bits=16).", kLoad})},
      {"8 bits run-length", TgaHeader(kTgaRunLength, 1, 1, 8, 0).U8(0x80).U8(0).Bytes(),
       Errors({"Failed to load uncompressed TGA file (w=1, h=1, bits=8).", kLoad})},
      {"huge plain", TgaHeader(kTgaPlain, 65535, 65535, 32, 0).Bytes(),
       Errors({"Failed to load uncompressed TGA file (w=65535, h=65535, bits=32).", kLoad})},
      {"huge run-length", TgaHeader(kTgaRunLength, 65535, 2, 24, 0).U8(0xFF).Fill(3, 0).Bytes(),
       Errors({"Failed to load uncompressed TGA file (w=65535, h=2, bits=24).", kLoad})},
      {"plain data one byte short", TgaHeader(kTgaPlain, 2, 1, 24, 0).Fill(5, 7).Bytes(),
       Errors({"Failed to read TGA image data.", kLoad})},
      {"run-length without any packet", TgaHeader(kTgaRunLength, 2, 1, 24, 0).Bytes(),
       Errors({"Failed to read TGA image data chunk.", kLoad})},
      {"run-length ends between packets", TgaHeader(kTgaRunLength, 3, 1, 24, 0).U8(0x81).Fill(3, 1).Bytes(),
       Errors({"Failed to read TGA image data chunk.", kLoad})},
      {"run packet without its pixel", TgaHeader(kTgaRunLength, 3, 1, 24, 0).U8(0x82).Fill(2, 1).Bytes(),
       Errors({"Failed to read TGA pixel data.", kLoad})},
      {"raw packet cut in its second pixel",
       TgaHeader(kTgaRunLength, 3, 1, 32, 0).U8(0x02).Fill(6, 1).Bytes(),
       Errors({"Failed to read TGA pixel data.", kLoad})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::LogCapture log;
    Ostrel::ImageData image = Ostrel::DecodeTGA(c.file, L"t.tga");
    // Even when some pixels were decoded before the failure, no partial image is returned.
    EXPECT_FALSE(image.pixels);
    EXPECT_EQ(log.Lines(), c.lines);
  }
}

TEST(TgaReader, AnyWrongSignatureByteRefusesTheFile) {
  for (uint8_t type : {kTgaPlain, kTgaRunLength}) {
    for (size_t at = 0; at < 12; ++at) {
      SCOPED_TRACE(testing::Message() << "type " << int(type) << ", byte " << at);
      // Apart from the changed signature byte the file is decodable. For run-length, 0x80 and
      // three bytes are a run of one pixel; the plain file is cut to 18 + 3 bytes, so those same
      // bytes start with its pixel. The refusal can therefore only come from the signature.
      std::vector<uint8_t> file = TgaHeader(type, 1, 1, 24, 0).U8(0x80).Fill(3, 9).Bytes();
      if (type == kTgaPlain) file.resize(18 + 3);
      file[at] ^= 0x01;  // never turns one signature into the other
      Testing::LogCapture log;
      EXPECT_FALSE(Ostrel::DecodeTGA(file, L"t.tga").pixels);
      // A complete but unknown signature logs the general line alone, unlike one that is cut
      // short.
      EXPECT_EQ(log.Lines(), Errors({"Failed to load texture t.tga."}));
    }
  }
}

TEST(TgaReader, LoadsFromFileAndReportsAMissingOne) {
  Testing::ScratchDir dir;
  // Two rows stored top first, so the loaded image starts with the lower pixel, b.
  dir.Write("data/textures/a.tga", TgaHeader(kTgaPlain, 1, 2, 24, 0x20).Raw(Stored("ab", 3)).Bytes());
  Testing::LogCapture log;
  Ostrel::ImageData image = Ostrel::LoadTGA(L"data/textures/a.tga");
  ASSERT_TRUE(image.pixels);
  EXPECT_EQ(PixelsOf(image), Delivered("ba", 3));

  EXPECT_FALSE(Ostrel::LoadTGA(L"data/textures/none.tga").pixels);
  // The capture has been running since before the first load, so this also shows that the
  // successful load logged nothing. A missing file doesn't get the general "Failed to load" line.
  EXPECT_EQ(log.Lines(), Errors({"Failed to open TGA file 'data/textures/none.tga'."}));
}

TEST(TgaReader, FlipImageSwapsPixelsNotBytes) {
  // Two 2-byte pixels per row, two rows.
  uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The first flag mirrors each row in place and the second swaps the rows. The second call works
  // on the result of the first, which is why its expected values start from 3 4 1 2. Within a
  // pixel the two bytes keep their order.
  Ostrel::FlipImage(pixels, true, false, 2, 2, 2);
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8), (std::vector<uint8_t>{3, 4, 1, 2, 7, 8, 5, 6}));
  Ostrel::FlipImage(pixels, false, true, 2, 2, 2);
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8), (std::vector<uint8_t>{7, 8, 5, 6, 3, 4, 1, 2}));
}
