#pragma once

#include "engine/resources/SoundLoaderBase.h"

namespace Ostrel {

// Reads a whole RIFF WAVE file (PCM or extensible format) into memory.
class WAVLoader final : public SoundLoaderBase {
 public:
  bool Load(const std::wstring& path, SoundData& data) override;
};

}  // namespace Ostrel
