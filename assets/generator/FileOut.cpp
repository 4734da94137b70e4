/*
 * Reads and writes whole files for the generator and appends little-endian numbers to byte
 * buffers. A write compares the target with the new bytes first, and replaces it by way of a
 * temporary file only when they differ, so readers of the target do not meet a half-written one.
 */
#include "assets/generator/FileOut.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Assets {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::create_directories(target.parent_path());
  // Unchanged content keeps its file (and time stamp) as it is.
  std::error_code ec;
  // The cheap size test comes first; a missing file sets ec and falls through to the write.
  if (fs::file_size(target, ec) == bytes.size() && !ec) {
    std::ifstream old(target, std::ios::binary);
    std::vector<uint8_t> current(bytes.size());
    old.read(reinterpret_cast<char*>(current.data()), static_cast<std::streamsize>(current.size()));
    if (old && current == bytes) return;
  }
  fs::path temp = target;
  temp += ".tmp";
  {
    // The inner block closes the stream before the rename moves the file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + temp.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  fs::rename(temp, target);
}

void WriteFile(const std::string& path, const std::string& text) {
  WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only the low 16 bits are kept: 0x1234 is appended as 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace Assets
