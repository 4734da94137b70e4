/*
 * Computes a fading sine from elapsed ticks, once per Update.
 */
#include "engine/core/Oscillator.h"

#include <cmath>
#include <numbers>

#include "engine/core/Ticks.h"

namespace Ostrel {

Oscillator::Oscillator(float period, float amplitude, float phase, float decay, float delay)
    : period_(period), amplitude_(amplitude), phase_(phase), decay_(decay), start_(GetTicks() + delay) {}

void Oscillator::Update() {
  const double now = GetTicks();
  if (now < start_) {
    value_ = 0.0f;
    return;
  }
  if (period_ == 0.0f || std::isnan(period_) || amplitude_ <= 0.00001f) {
    active_ = false;
    return;
  }
  value_ = static_cast<float>(std::sin((now - start_) * std::numbers::pi / period_ + phase_)) * amplitude_;
  // With amplitude 1 and decay 0.25, four updates use 1, 0.75, 0.5 and 0.25; the fifth finds 0 and
  // ends it.
  amplitude_ -= decay_;
}

}  // namespace Ostrel
