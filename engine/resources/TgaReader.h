#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/ImageData.h"

namespace Ostrel {

class ByteReader;

// Larger images are refused: no texture of the game comes near it, and it keeps a hostile
// header from asking for gigabytes.
constexpr int kMaxTGADimension = 8192;

// Reads an uncompressed or run-length true-colour TGA of 24 or 32 bits into R G B (A) texels,
// bottom row first. No pixels on any failure, with a log line.
ImageData LoadTGA(const std::wstring& path);
// The same on a file already in memory; path only names it in messages.
ImageData DecodeTGA(std::span<const uint8_t> file, const std::wstring& path);

// Both start after the 12-byte signature.
ImageData ReadUncompressedTGA(ByteReader& in);
ImageData ReadCompressedTGA(ByteReader& in);

// Mirrors the rows (horizontal) and then the columns (vertical) of a pixel block in place.
void FlipImage(uint8_t* pixels, bool horizontal, bool vertical, int width, int height, int bytesPerPixel);

}  // namespace Ostrel
