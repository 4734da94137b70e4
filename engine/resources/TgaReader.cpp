/*
 * Decodes TGA images into tightly packed pixel blocks owned by the returned ImageData. The first
 * 12 bytes choose between the uncompressed and the run-length reader, and both go on from the same
 * ByteReader, so the order of reads matters: signature, size fields, then pixels. Each reader
 * checks the header before it computes a size or allocates. A failure at any step returns an
 * ImageData without pixels, and that null pointer is how callers tell failure from success.
 */
#include "engine/resources/TgaReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/resources/ByteReader.h"
#include "engine/resources/FileAccess.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {
namespace {

// All 12 bytes must match one of these two tables; a file that differs in any of them is not
// decoded.
constexpr uint8_t kUncompressedSignature[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kCompressedSignature[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct TgaHeader {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bits = 0;
  uint8_t descriptor = 0;
};

bool ReadHeader(ByteReader& in, TgaHeader& header) {
  return in.ReadU16(header.width) && in.ReadU16(header.height) && in.ReadU8(header.bits) &&
         in.ReadU8(header.descriptor);
}

// Both readers rely on these limits: non-zero sides keep the block from being empty, and 24 or 32
// bits mean 3 or 4 bytes a pixel, which the pixel copying assumes.
bool HeaderUsable(const TgaHeader& header) {
  bool usable = header.width != 0 && header.height != 0 && (header.bits == 24 || header.bits == 32) &&
                header.width <= kMaxTGADimension && header.height <= kMaxTGADimension;
  if (!usable) {
    Log(1, "Failed to load uncompressed TGA file (w=%d, h=%d, bits=%d).", header.width, header.height,
        header.bits);
  }
  return usable;
}

size_t ImageBytes(const TgaHeader& header) {
  // At the largest accepted size this is 8192 * 8192 * 4 = 268435456 bytes.
  return static_cast<size_t>(header.width) * header.height * (header.bits / 8);
}

std::unique_ptr<uint8_t[]> Allocate(size_t bytes) {
  // The nothrow form gives null instead of an exception, so running out of memory becomes an
  // ordinary load failure.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[bytes]);
  if (!block) Log(1, "Failed to allocated memory for TGA image data.");
  return block;
}

// B G R (A) as stored to R G B (A).
void StorePixel(uint8_t* to, const uint8_t* from, size_t bytesPerPixel) {
  to[0] = from[2];
  to[1] = from[1];
  to[2] = from[0];
  // With 3 bytes a pixel, to[3] would belong to the next pixel, or lie past the block for the last
  // one.
  if (bytesPerPixel == 4) to[3] = from[3];
}

ImageData MakeImage(const TgaHeader& header, std::unique_ptr<uint8_t[]> pixels) {
  ImageData image;
  image.width = header.width;
  image.height = header.height;
  image.bitsPerPixel = header.bits;
  image.pixels = std::move(pixels);
  return image;
}

}  // namespace

ImageData ReadUncompressedTGA(ByteReader& in) {
  TgaHeader header;
  if (!ReadHeader(in, header)) {
    Log(1, "Failed to read uncompressed TGA header.");
    return {};
  }
  if (!HeaderUsable(header)) return {};
  size_t bytes = ImageBytes(header);
  // A file too short for the image fails before the block is made.
  if (in.Remaining() < bytes) {
    Log(1, "Failed to read TGA image data.");
    return {};
  }
  std::unique_ptr<uint8_t[]> pixels = Allocate(bytes);
  if (!pixels) return {};
  if (!in.Read(pixels.get(), bytes)) {
    Log(1, "Failed to read TGA image data.");
    return {};
  }
  size_t bytesPerPixel = header.bits / 8;
  // The whole image is already in place, so swapping the first and third byte of each pixel is
  // enough; green and alpha stay where they are.
  for (size_t at = 0; at < bytes; at += bytesPerPixel) std::swap(pixels[at], pixels[at + 2]);
  // These descriptor bits give the stored direction of the columns and rows. Flipping here brings
  // every uncompressed image to the same orientation, left to right and bottom row first.
  bool horizontal = (header.descriptor & 0x10) != 0;
  bool vertical = (header.descriptor & 0x20) != 0;
  if (horizontal || vertical) {
    FlipImage(pixels.get(), horizontal, vertical, header.width, header.height,
              static_cast<int>(bytesPerPixel));
  }
  return MakeImage(header, std::move(pixels));
}

ImageData ReadCompressedTGA(ByteReader& in) {
  TgaHeader header;
  if (!ReadHeader(in, header)) {
    Log(1, "Failed to read compressed TGA header.");
    return {};
  }
  // Run-length images are used as stored: the descriptor is not read.
  if (!HeaderUsable(header)) return {};
  std::unique_ptr<uint8_t[]> pixels = Allocate(ImageBytes(header));
  if (!pixels) return {};

  size_t bytesPerPixel = header.bits / 8;
  size_t total = static_cast<size_t>(header.width) * header.height;
  // Counts pixels, not bytes; it is multiplied by bytesPerPixel to find the place in the block.
  size_t written = 0;
  uint8_t pixel[4];
  while (written < total) {
    uint8_t packet;
    if (!in.ReadU8(packet)) {
      Log(1, "Failed to read TGA image data chunk.");
      return {};
    }
    // Pixels of a packet beyond the end of the image are dropped.
    if (packet >= 128) {
      // A run packet stores one pixel to be repeated: 130 gives 130 - 127 = 3 copies. With only 2
      // pixels left in the image, the count is cut to 2.
      if (!in.Read(pixel, bytesPerPixel)) {
        Log(1, "Failed to read TGA pixel data.");
        return {};
      }
      size_t count = std::min<size_t>(packet - 127u, total - written);
      for (size_t i = 0; i < count; ++i, ++written)
        StorePixel(pixels.get() + written * bytesPerPixel, pixel, bytesPerPixel);
    } else {
      // A raw packet is followed by its own pixels: 5 means 6 of them, each read and reordered in
      // turn. The cut to total - written keeps the writes inside the block.
      size_t count = std::min<size_t>(packet + 1u, total - written);
      for (size_t i = 0; i < count; ++i, ++written) {
        if (!in.Read(pixel, bytesPerPixel)) {
          Log(1, "Failed to read TGA pixel data.");
          return {};
        }
        StorePixel(pixels.get() + written * bytesPerPixel, pixel, bytesPerPixel);
      }
    }
  }
  return MakeImage(header, std::move(pixels));
}

void FlipImage(uint8_t* pixels, bool horizontal, bool vertical, int width, int height, int bytesPerPixel) {
  if (!pixels || width <= 0 || height <= 0 || bytesPerPixel <= 0) return;
  size_t b = static_cast<size_t>(bytesPerPixel);
  size_t w = static_cast<size_t>(width);
  size_t h = static_cast<size_t>(height);
  if (horizontal) {
    for (size_t row = 0; row < h; ++row) {
      uint8_t* line = pixels + row * w * b;
      // Stopping at w / 2 swaps each pair once; going on would undo the work. For a width of 5,
      // columns 0 and 4 and columns 1 and 3 trade places and column 2 stays.
      for (size_t i = 0; i < w / 2; ++i)
        std::swap_ranges(line + i * b, line + (i + 1) * b, line + (w - 1 - i) * b);
    }
  }
  if (vertical) {
    size_t rowBytes = w * b;
    for (size_t j = 0; j < h / 2; ++j)
      std::swap_ranges(pixels + j * rowBytes, pixels + (j + 1) * rowBytes, pixels + (h - 1 - j) * rowBytes);
  }
}

ImageData DecodeTGA(std::span<const uint8_t> file, const std::wstring& path) {
  ByteReader in(file);
  uint8_t signature[12];
  if (!in.Read(signature, sizeof signature)) {
    Log(1, "Failed to parse TGA header '%s'.", ToNarrow(path).c_str());
    return {};
  }
  ImageData image;
  if (std::memcmp(signature, kUncompressedSignature, sizeof signature) == 0) {
    image = ReadUncompressedTGA(in);
  } else if (std::memcmp(signature, kCompressedSignature, sizeof signature) == 0) {
    image = ReadCompressedTGA(in);
  }
  // Covers an unknown signature as well as a failure in either reader, so a reader's own message
  // is followed by this one with the path.
  if (!image.pixels) Log(1, "Failed to load texture %s.", ToNarrow(path).c_str());
  return image;
}

ImageData LoadTGA(const std::wstring& path) {
  std::optional<std::vector<uint8_t>> file = ReadFileBytes(path);
  if (!file) {
    Log(1, "Failed to open TGA file '%s'.", ToNarrow(path).c_str());
    return {};
  }
  return DecodeTGA(*file, path);
}

}  // namespace Ostrel
