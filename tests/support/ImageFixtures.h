#pragma once

#include <cstdint>

#include "support/ByteBuilder.h"

namespace Testing {

// TGA image types: uncompressed and run-length true colour.
constexpr uint8_t kTgaPlain = 2;
constexpr uint8_t kTgaRunLength = 10;

// The 18-byte header of a TGA file (signature, width, height, bits, descriptor); the pixels follow.
inline ByteBuilder TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t bits,
                             uint8_t descriptor) {
  ByteBuilder b;
  b.U8(0).U8(0).U8(type).Fill(9, 0);
  b.U16(width).U16(height).U8(bits).U8(descriptor);
  return b;
}

}  // namespace Testing
