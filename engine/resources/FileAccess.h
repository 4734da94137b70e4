#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file named by a wide path (converted to UTF-8); null on failure.
FilePtr OpenFile(const std::wstring& path, const char* mode);

// The size of an open file in bytes, or 0 when it cannot be told.
uint64_t FileSize(std::FILE* file);

// The whole content of a file; nothing when it cannot be opened. A read error ends the content.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::wstring& path);

}  // namespace Ostrel
