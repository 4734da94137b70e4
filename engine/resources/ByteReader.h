#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace Ostrel {

// The little-endian value stored at a place the caller knows to hold enough bytes.
inline uint16_t LittleEndian16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
inline uint32_t LittleEndian32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
         (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// Reads little-endian values from a block of memory or from an open file, never past its end.
// A read that cannot be satisfied in full fails.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes);
  // Reads from the file's current position on; the file stays the caller's.
  explicit ByteReader(std::FILE* file);

  bool Read(void* out, size_t count);
  bool ReadU8(uint8_t& value);
  bool ReadU16(uint16_t& value);
  bool ReadU32(uint32_t& value);
  bool ReadI32(int32_t& value);

  uint64_t Size() const { return size_; }  // of the whole block or file
  uint64_t Position() const { return position_; }
  uint64_t Remaining() const { return position_ < size_ ? size_ - position_ : 0; }

 private:
  std::span<const uint8_t> bytes_;
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
};

}  // namespace Ostrel
