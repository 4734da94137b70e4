#pragma once

namespace Ostrel {

// A sound the sound manager plays.
class SoundBase {
 public:
  virtual ~SoundBase() = default;
  virtual void Update() = 0;
};

}  // namespace Ostrel
