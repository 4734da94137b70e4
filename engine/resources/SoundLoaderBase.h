#pragma once

#include <string>

#include "engine/core/SoundData.h"

namespace Ostrel {

// Fills a SoundData from a file; false when nothing could be read.
class SoundLoaderBase {
 public:
  virtual ~SoundLoaderBase() = default;
  virtual bool Load(const std::wstring& path, SoundData& data) = 0;
};

}  // namespace Ostrel
