/*
 * Appends timing lines to a file named by an environment variable, and does nothing without it.
 */
#include "engine/state/FrameMarks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Ostrel {
namespace {
const char* MarksPath() {
  // Read once, on first use; later changes to the variable have no effect.
  static const char* path = std::getenv("OSTREL_FRAME_MARKS");
  return path && *path ? path : nullptr;
}
}  // namespace

bool FrameMarks::Enabled() { return MarksPath() != nullptr; }

void FrameMarks::Mark(const char* what, const std::string& screen) {
  const char* path = MarksPath();
  if (!path) return;
  static std::mutex lock;
  // Taking the time under the lock keeps lines whole and in the order they were stamped.
  std::lock_guard<std::mutex> guard(lock);
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%lld %s %s\n", static_cast<long long>(now), what, screen.c_str());
    std::fclose(file);
  }
}

}  // namespace Ostrel
