#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Assets {

// Writes the bytes to a temporary file beside the target and renames it into place, making
// the folders on the way. Throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteFile(const std::string& path, const std::string& text);
std::string ReadTextFile(const std::string& path);

// Little-endian byte appenders for the binary writers.
void PutU16(std::vector<uint8_t>& out, uint32_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);

}  // namespace Assets
