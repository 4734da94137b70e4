#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/resources/FileAccess.h"

namespace Ostrel {

// What ParseWAVFile found in a RIFF WAVE file.
struct WAVFileInfo {
  enum Kind : uint32_t { kNone = 0, kPCM = 1, kExtensible = 2 };

  // The fmt chunk; the fields after bitsPerSample are read for the extensible kind only.
  struct Format {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
    uint16_t validBits = 0;
    uint32_t channelMask = 0;
    std::array<uint8_t, 16> subFormat{};
  };

  uint32_t kind = kNone;
  Format format;
  uint32_t dataSize = 0;
  uint32_t dataOffset = 0;  // of the first sample byte in the file
  FilePtr file;             // left open by a successful parse

  // The AL_FORMAT value for the format; AL_FORMAT_MONO8 when there is none.
  int32_t GetALFormat() const;
};

enum class WAVResult { Ok, InvalidArgument, Fail };

// Walks the chunks of a WAVE file. Ok when it has a PCM or extensible fmt chunk and a data
// chunk; the file then stays open in info.
WAVResult ParseWAVFile(const std::wstring& path, WAVFileInfo* info);

}  // namespace Ostrel
