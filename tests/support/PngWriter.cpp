/*
 * Writes RGBA pixels as a PNG file without an image library. The rows are turned top down, wrapped
 * in a zlib stream that stores them uncompressed, and packed into checksummed chunks. SaveSnapshot
 * puts such a file in the build folder and does not ask SnapshotsWanted itself; that is left to
 * its caller.
 */
#include "support/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Testing {
namespace {

// CRC-32 by table, without the closing inversion: Chunk applies that to the result. The table is
// built once, on the first call.
uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// High byte first, as PNG and the zlib checksum want it.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  // The length counts the data alone, while the checksum covers the type as well; IEND thus has
  // length 0 but still a checksum.
  Put32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp) {
  const size_t stride = static_cast<size_t>(width) * 4;
  // A short buffer is refused, as the rows would be read past its end; a longer one is accepted.
  if (rgbaBottomUp.size() < stride * static_cast<size_t>(height)) return false;
  std::vector<uint8_t> raw;
  for (int row = height - 1; row >= 0; --row) {
    raw.push_back(0);  // no filter
    const uint8_t* line = rgbaBottomUp.data() + stride * static_cast<size_t>(row);
    raw.insert(raw.end(), line, line + stride);
  }
  // A zlib stream of stored deflate blocks.
  std::vector<uint8_t> z = {0x78, 0x01};
  // A stored block holds at most 65535 bytes, so 100000 bytes make blocks of 65535 and 34465. The
  // test for at == 0 gives empty input its one final block.
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    // The length is followed by its complement, which a decoder checks.
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    if (last) break;
  }
  // Adler-32 of the bytes before they were split into blocks.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  // 8 bits a channel, colour type 6 (RGBA), then the standard compression and filter methods and
  // no interlacing.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

bool SnapshotsWanted() { return std::getenv("PD_SAVE_SNAPSHOTS") != nullptr; }

void SaveSnapshot(const std::string& name, int width, int height, const std::vector<uint8_t>& rgbaBottomUp) {
  const std::filesystem::path folder = std::filesystem::path(PD_BINARY_DIR) / "gl-snapshots";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string path = (folder / (name + ".png")).string();
  // A failed write only leaves out the message, so a missing snapshot does not fail a test.
  if (WritePng(path, width, height, rgbaBottomUp)) std::printf("Frame saved as %s\n", path.c_str());
}

}  // namespace Testing
