/*
 * Blends four floats linearly from one set to another over a span of ticks, after an optional
 * delay.
 */
#include "engine/core/Tween.h"

#include <cmath>

#include "engine/core/Ticks.h"

namespace Ostrel {

Tween::Tween(const float from[4], const float to[4], float duration, float delay)
    : duration_(duration == 0.0f || std::isnan(duration) ? 1.0f : duration), delay_(delay) {
  for (int i = 0; i < 4; ++i) {
    from_[i] = from[i];
    to_[i] = to[i];
    current_[i] = from[i];
  }
  start_ = GetTicks() + delay_;
  end_ = start_ + duration_;
}

void Tween::Update() {
  if (!active_) return;
  double now = GetTicks();
  if (now < start_) return;
  if (now > end_) {
    for (int i = 0; i < 4; ++i) current_[i] = to_[i];
    active_ = false;
    return;
  }
  // With a duration of 200 and 50 ms left, t is 0.75.
  float t = 1.0f - static_cast<float>((end_ - now) / duration_);
  for (int i = 0; i < 4; ++i) current_[i] = from_[i] * (1.0f - t) + to_[i] * t;
}

}  // namespace Ostrel
