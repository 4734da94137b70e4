#pragma once

#include <condition_variable>
#include <mutex>

namespace Ostrel {

// Stays set until reset, so a wake that arrives while the waiter is busy is not lost.
class ManualResetEvent {
 public:
  void Set();
  void Reset();
  void Wait();
  bool IsSet() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

}  // namespace Ostrel
