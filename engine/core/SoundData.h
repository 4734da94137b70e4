#pragma once

#include <cstdint>
#include <memory>

namespace Ostrel {

// Decoded samples as loaders deliver them; no data block means no sound.
struct SoundData {
  int32_t dataSize = 0;   // bytes
  int32_t frequency = 0;  // Hz
  std::unique_ptr<uint8_t[]> data;
  int32_t format = 0;  // the AL_FORMAT value
};

}  // namespace Ostrel
