#pragma once

namespace Ostrel {

// Linear interpolation of up to four floats over tick-counter time.
class Tween {
 public:
  // Starts after delay ms from now; a duration of 0 or NaN becomes 1 ms.
  Tween(const float from[4], const float to[4], float duration, float delay);

  void Update();

  bool IsActive() const { return active_; }
  const float* Current() const { return current_; }
  float Current(int i) const { return current_[i]; }
  const float* To() const { return to_; }
  float Duration() const { return duration_; }
  float Delay() const { return delay_; }

 private:
  float from_[4];
  float to_[4];
  float current_[4];
  float duration_;
  float delay_;
  double start_;
  double end_;
  bool active_ = true;
};

}  // namespace Ostrel
