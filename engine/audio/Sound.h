#pragma once

#include <AL/al.h>

#include <cstdint>

#include "engine/audio/SoundBase.h"

namespace Ostrel {

// A sound effect held whole in one OpenAL buffer, shared by name and reference-counted by the
// sound manager, which owns it.
class Sound final : public SoundBase {
 public:
  explicit Sound(ALuint buffer) : buffer(buffer) {}
  void Update() override {}

  int32_t refCount = 1;
  ALuint buffer;
};

}  // namespace Ostrel
