/*
 * Opens, measures and reads files, with FilePtr closing the handle on every way out.
 */
#include "engine/resources/FileAccess.h"

#include <sys/stat.h>

#include "engine/util/StringUtil.h"

namespace Ostrel {

FilePtr OpenFile(const std::wstring& path, const char* mode) {
  std::string narrow = ToNarrow(path);
  if (narrow.empty()) return nullptr;
  return FilePtr(std::fopen(narrow.c_str(), mode));
}

uint64_t FileSize(std::FILE* file) {
  struct stat info {};
  // Only regular files have a meaningful st_size; pipes and devices count as 0.
  if (!file || fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return 0;
  return static_cast<uint64_t>(info.st_size);
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::wstring& path) {
  FilePtr file = OpenFile(path, "rb");
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    bytes.insert(bytes.end(), chunk, chunk + got);
    // A short read means the end or an error; a file of exactly 65536 bytes takes a second, empty
    // read.
    if (got < sizeof chunk) break;
  }
  return bytes;
}

}  // namespace Ostrel
