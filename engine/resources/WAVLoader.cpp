/*
 * Loads the samples of a WAVE file in one block. The parser supplies the open file, the offset and
 * the size; the size is checked against the real file before the block is allocated and filled.
 */
#include "engine/resources/WAVLoader.h"

#include <cstdint>
#include <new>

#include "engine/resources/WAVFileInfo.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {

bool WAVLoader::Load(const std::wstring& path, SoundData& data) {
  WAVFileInfo info;
  if (ParseWAVFile(path, &info) != WAVResult::Ok) return false;
  std::string name = ToNarrow(path);
  // A data chunk that claims more than the file holds is refused before anything is allocated.
  uint64_t end = static_cast<uint64_t>(info.dataOffset) + info.dataSize;
  // The sum is made in 64 bits: in 32 bits, 44 + 4294967295 would wrap to 43 and pass. The second
  // test keeps the size within the int32_t of SoundData.
  if (end > FileSize(info.file.get()) || info.dataSize > static_cast<uint32_t>(INT32_MAX)) {
    Log(1, "Unable to load WAVE file '%s': Data is corrupt!", name.c_str());
    return false;
  }
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[info.dataSize]);
  if (!block) {
    Log(1, "Unable to load WAVE file '%s': Data is non-existent!", name.c_str());
    return false;
  }
  if (fseeko(info.file.get(), static_cast<off_t>(info.dataOffset), SEEK_SET) != 0 ||
      std::fread(block.get(), 1, info.dataSize, info.file.get()) != info.dataSize) {
    Log(1, "Unable to load WAVE file '%s': Data is corrupt!", name.c_str());
    return false;
  }
  // The caller's data is written only from here on, so a failed load leaves it unchanged.
  data.dataSize = static_cast<int32_t>(info.dataSize);
  data.frequency = static_cast<int32_t>(info.format.samplesPerSecond);
  data.data = std::move(block);
  data.format = info.GetALFormat();
  return true;
}

}  // namespace Ostrel
