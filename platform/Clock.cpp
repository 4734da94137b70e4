/*
 * Supplies a millisecond tick count and a sleep. Ticks come from a replaceable source if one is
 * set, otherwise from the steady clock, and one mutex guards the choice. Sleep waits in real time
 * even when the source is replaced.
 */
#include "platform/Clock.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace Platform {
namespace {

std::mutex& SourceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<uint32_t()>& Source() {
  static std::function<uint32_t()> source;
  return source;
}

uint32_t RealTicks() {
  // Fixed on the first call, so the real count starts near 0 there.
  static const auto start = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

uint32_t GetTickCount() {
  std::lock_guard<std::mutex> lock(SourceMutex());
  // The source runs with the mutex held, so it must not call GetTickCount or SetTickSource itself.
  return Source() ? Source()() : RealTicks();
}

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void SetTickSource(std::function<uint32_t()> source) {
  std::lock_guard<std::mutex> lock(SourceMutex());
  Source() = std::move(source);
}

}  // namespace Platform
