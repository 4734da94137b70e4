/*
 * Collects bytes in a vector through calls that can be chained, as each append returns the same
 * object. Wider numbers are split down to single bytes, so the result does not depend on the
 * host's byte order.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

// Builds little-endian byte fixtures: ByteBuilder().Text("OPAK").I32(1).Bytes()
class ByteBuilder {
 public:
  ByteBuilder& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  // Low byte first: 0x1234 becomes 0x34, 0x12.
  ByteBuilder& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  ByteBuilder& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
  ByteBuilder& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  ByteBuilder& Text(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  // A length-prefixed name as the packs store it.
  ByteBuilder& Name(const std::string& s) { return I32(static_cast<int32_t>(s.size())).Text(s); }
  ByteBuilder& Raw(const std::vector<uint8_t>& v) {
    bytes_.insert(bytes_.end(), v.begin(), v.end());
    return *this;
  }
  ByteBuilder& Fill(size_t count, uint8_t v) {
    bytes_.insert(bytes_.end(), count, v);
    return *this;
  }
  size_t Size() const { return bytes_.size(); }
  // Refers to the builder's own vector, so copy it if the builder is a temporary.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace Testing
