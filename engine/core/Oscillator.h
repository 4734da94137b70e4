#pragma once

namespace Ostrel {

// A damped sine on the tick counter: value = sin((now - start) * pi / period + phase) * amplitude,
// with the amplitude lowered by decay on every update (so the damping follows the frame rate).
// It ends when the amplitude has fallen to 0.00001 or below, or at once for a period of 0 or NaN.
class Oscillator {
 public:
  // period: ms for half a full cycle; phase in radians; starts after delay ms from now.
  Oscillator(float period, float amplitude, float phase, float decay, float delay);

  void Update();

  bool IsActive() const { return active_; }
  float Value() const { return value_; }
  float Amplitude() const { return amplitude_; }

 private:
  float period_;
  float amplitude_;
  float phase_;
  float value_ = 0.0f;
  float decay_;
  double start_;
  bool active_ = true;
};

}  // namespace Ostrel
