#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Assets {

// The generator's TGA files: 32-bit true colour, written run-length encoded.
class TgaCodec {
 public:
  // Straight (not premultiplied) B G R A texels, rows top first.
  struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
  };

  // Run-length 32-bit TGA (type 10). The engine takes run-length rows as stored, so they are
  // stored bottom first (descriptor 0x08). Packets end at row ends.
  static std::vector<uint8_t> Encode(const Pixels& image);
  // Reads a 32-bit TGA, uncompressed or run-length, bottom or top row first. Throws
  // std::runtime_error on anything else or a damaged file.
  static Pixels Decode(std::span<const uint8_t> file);
};

}  // namespace Assets
