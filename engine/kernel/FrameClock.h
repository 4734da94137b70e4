#pragma once

namespace Ostrel {

// The frame time handed to the screens: the time since the last measurement clamped to
// 15..16 ms, and 0 while paused or without focus.
class FrameClock {
 public:
  static constexpr double kInitialFrameTime = 0.015;
  static constexpr double kMinFrameTime = 15.0;
  static constexpr double kMaxFrameTime = 16.0;

  // Starts measuring from now (also after regaining focus).
  void Restart(double now) { lastTick_ = now; }
  void Measure(double now, bool paused, bool focused);

  double FrameTime() const { return frameTime_; }
  double LastTick() const { return lastTick_; }

 private:
  double frameTime_ = kInitialFrameTime;
  double lastTick_ = 0.0;
};

}  // namespace Ostrel
