#include "engine/kernel/FrameClock.h"

namespace Ostrel {

void FrameClock::Measure(double now, bool paused, bool focused) {
  // A wrapped tick counter gives a negative difference, which clamps to the minimum.
  double elapsed = now - lastTick_;
  lastTick_ = now;
  if (elapsed > kMaxFrameTime) elapsed = kMaxFrameTime;
  if (elapsed < kMinFrameTime) elapsed = kMinFrameTime;
  frameTime_ = (paused || !focused) ? 0.0 : elapsed;
}

}  // namespace Ostrel
