/*
 * Serves little-endian integers from memory or a file through one bounds-checked Read. The
 * multi-byte readers assemble their value from a local buffer, so a failed read leaves the output
 * untouched.
 */
#include "engine/resources/ByteReader.h"

#include <cstring>

#include "engine/resources/FileAccess.h"

namespace Ostrel {

ByteReader::ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) {}

ByteReader::ByteReader(std::FILE* file) : file_(file) {
  // A size of 0, as for a null file, makes every read of one or more bytes fail.
  size_ = FileSize(file);
  long at = file ? std::ftell(file) : -1;
  position_ = at > 0 ? static_cast<uint64_t>(at) : 0;
}

bool ByteReader::Read(void* out, size_t count) {
  if (count > Remaining()) return false;
  if (file_) {
    size_t got = std::fread(out, 1, count, file_);
    position_ += got;
    return got == count;
  }
  // An empty span may have a null data pointer, which memcpy must not be given.
  if (count > 0) std::memcpy(out, bytes_.data() + position_, count);
  position_ += count;
  return true;
}

bool ByteReader::ReadU8(uint8_t& value) { return Read(&value, 1); }

bool ByteReader::ReadU16(uint16_t& value) {
  uint8_t b[2];
  if (!Read(b, sizeof b)) return false;
  value = LittleEndian16(b);
  return true;
}

bool ByteReader::ReadU32(uint32_t& value) {
  uint8_t b[4];
  if (!Read(b, sizeof b)) return false;
  value = LittleEndian32(b);
  return true;
}

bool ByteReader::ReadI32(int32_t& value) {
  uint32_t raw;
  if (!ReadU32(raw)) return false;
  value = static_cast<int32_t>(raw);
  return true;
}

}  // namespace Ostrel
