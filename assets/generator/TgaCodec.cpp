/*
 * Converts between top-first BGRA texels and 32-bit TGA bytes. Encode checks the size, writes the
 * 18-byte header and passes the rows to EncodeRow from the bottom up. Decode checks the header,
 * gathers the texels in file order, then flips them if the file is stored bottom first. Both
 * report bad input by throwing std::runtime_error.
 */
#include "assets/generator/TgaCodec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Assets {
namespace {

constexpr uint8_t kRunLength = 10;
constexpr uint8_t kUncompressed = 2;
constexpr uint8_t kTopFirst = 0x20;
constexpr uint8_t kRightToLeft = 0x10;
// A packet header has 7 bits for the count less one, so 128 texels is the most it can hold.
constexpr size_t kMaxPacket = 128;

uint32_t TexelAt(const uint8_t* row, size_t x) {
  uint32_t v;
  // Copying avoids an unaligned read. The value serves only to test equality, so byte order
  // doesn't matter.
  std::memcpy(&v, row + x * 4, 4);
  return v;
}

// One row as run packets (2 or more equal texels) and raw packets (the rest).
void EncodeRow(const uint8_t* row, size_t width, std::vector<uint8_t>& out) {
  size_t x = 0;
  while (x < width) {
    size_t run = 1;
    while (x + run < width && run < kMaxPacket && TexelAt(row, x + run) == TexelAt(row, x)) ++run;
    if (run >= 2) {
      // The high bit marks a run: 5 equal texels give 0x84, followed by one texel.
      out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), row + x * 4, row + x * 4 + 4);
      x += run;
      continue;
    }
    // A raw stretch stops where two equal texels begin.
    size_t start = x;
    // At least one texel is taken, because a run of 1 means the next one differs or the row ends.
    // For A B B this stops after A, and the next pass writes the pair as a run.
    while (x < width && x - start < kMaxPacket && !(x + 1 < width && TexelAt(row, x + 1) == TexelAt(row, x)))
      ++x;
    out.push_back(static_cast<uint8_t>(x - start - 1));
    out.insert(out.end(), row + start * 4, row + x * 4);
  }
}

}  // namespace

std::vector<uint8_t> TgaCodec::Encode(const Pixels& image) {
  const size_t w = static_cast<size_t>(image.width);
  const size_t h = static_cast<size_t>(image.height);
  // The header stores each dimension in 16 bits. The signs are tested before the byte count, so a
  // negative size never reaches the w * h comparison.
  if (image.width <= 0 || image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF ||
      image.bgra.size() != w * h * 4)
    throw std::runtime_error("cannot encode a " + std::to_string(image.width) + "x" +
                             std::to_string(image.height) + " TGA from " + std::to_string(image.bgra.size()) +
                             " bytes");
  std::vector<uint8_t> out = {0, 0, kRunLength, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t v : {w, h}) {
    // Low byte first: a width of 300 is written as 0x2C, 0x01.
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  out.push_back(32);
  // 8 alpha bits, with kTopFirst clear to match the bottom-up loop below.
  out.push_back(0x08);
  // Testing before the decrement lets the unsigned y reach row 0 without wrapping round.
  for (size_t y = h; y-- > 0;) EncodeRow(image.bgra.data() + y * w * 4, w, out);
  return out;
}

TgaCodec::Pixels TgaCodec::Decode(std::span<const uint8_t> file) {
  // Throws every time, so code after a failed check doesn't run.
  auto fail = [](const std::string& why) { throw std::runtime_error("TGA: " + why); };
  if (file.size() < 18) fail("too short for a header");
  const uint8_t type = file[2];
  const uint8_t descriptor = file[17];
  Pixels image;
  image.width = file[12] | file[13] << 8;
  image.height = file[14] | file[15] << 8;
  if ((type != kUncompressed && type != kRunLength) || file[1] != 0 || file[16] != 32)
    fail("not a 32-bit true-colour image");
  if (image.width == 0 || image.height == 0) fail("no texels");
  if (descriptor & kRightToLeft) fail("right-to-left rows");
  const size_t w = static_cast<size_t>(image.width);
  const size_t total = w * static_cast<size_t>(image.height);
  // Texels in file order, then put top row first.
  std::vector<uint8_t> stored;
  stored.reserve(total * 4);
  // Byte 0 gives the length of an optional ID field between the header and the image data.
  size_t at = 18 + file[0];
  if (type == kUncompressed) {
    // The offset is compared first, because the subtraction would wrap if it lay past the end.
    if (at > file.size() || file.size() - at < total * 4) fail("image data cut short");
    stored.assign(file.begin() + static_cast<std::ptrdiff_t>(at),
                  file.begin() + static_cast<std::ptrdiff_t>(at + total * 4));
  } else {
    // Only the total is tracked, so packets that cross row ends are accepted too, though Encode
    // doesn't write them.
    while (stored.size() < total * 4) {
      if (at >= file.size()) fail("packets cut short");
      const uint8_t packet = file[at++];
      const size_t count = (packet & 0x7F) + 1u;
      // A run carries one texel however long it is, a raw packet all of its texels: header 0x84
      // takes 4 bytes, 0x04 takes 20.
      const size_t bytes = packet & 0x80 ? 4 : count * 4;
      if (file.size() - at < bytes) fail("packet cut short");
      // Checked before anything is appended, so stored ends at exactly total * 4 bytes.
      if (stored.size() + count * 4 > total * 4) fail("packet past the image end");
      if (packet & 0x80) {
        for (size_t i = 0; i < count; ++i)
          stored.insert(stored.end(), file.data() + at, file.data() + at + 4);
      } else {
        stored.insert(stored.end(), file.data() + at, file.data() + at + bytes);
      }
      at += bytes;
    }
  }
  if (descriptor & kTopFirst) {
    image.bgra = std::move(stored);
  } else {
    image.bgra.resize(total * 4);
    // The file's row 0 is the bottom of the picture, so it goes to row height - 1.
    for (size_t row = 0; row < static_cast<size_t>(image.height); ++row)
      std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(row * w * 4), w * 4,
                  image.bgra.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - row) * w * 4));
  }
  return image;
}

}  // namespace Assets
