#pragma once

#include <atomic>
#include <cstdint>

namespace Testing {

// Replaces the tick counter while it lives; the test moves time by hand.
class FakeClock {
 public:
  explicit FakeClock(uint32_t start = 1000);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void Set(uint32_t ticks) { now_ = ticks; }
  void Advance(uint32_t ms) { now_ += ms; }
  uint32_t Now() const { return now_; }

 private:
  std::atomic<uint32_t> now_;
};

}  // namespace Testing
