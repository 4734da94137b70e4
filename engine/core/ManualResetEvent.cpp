/*
 * Lets threads block until a flag is set, and keeps it set for later waiters until Reset.
 */
#include "engine/core/ManualResetEvent.h"

namespace Ostrel {

void ManualResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
  }
  changed_.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

void ManualResetEvent::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate covers spurious wakeups and a Set that came first.
  changed_.wait(lock, [this] { return set_; });
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

}  // namespace Ostrel
