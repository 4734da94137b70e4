/*
 * Derives floats, ranges and choices from one raw integer source, replaceable under a mutex.
 */
#include "engine/util/Random.h"

#include <cstdlib>
#include <mutex>

namespace Ostrel {
namespace {

std::mutex& SourceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<int()>& Source() {
  static std::function<int()> source;
  return source;
}

int NextRaw() {
  std::lock_guard<std::mutex> lock(SourceMutex());
  return Source() ? Source()() : std::rand();
}

}  // namespace

// The low 15 bits give 0 to 1 with both ends included.
float Random() { return static_cast<float>(NextRaw() & 0x7FFF) / 32767.0f; }

float RandomRange(float low, float high) { return low + Random() * (high - low); }

int RandomChoice(int n) {
  if (n <= 0) return 0;
  int choice = static_cast<int>(Random() * static_cast<float>(n));
  // Random can return exactly 1: for n = 6 that makes 6, which is brought back to 5.
  return choice >= n ? n - 1 : choice;
}

void SeedRandom(unsigned seed) { std::srand(seed); }

void SetRandomSource(std::function<int()> source) {
  std::lock_guard<std::mutex> lock(SourceMutex());
  Source() = std::move(source);
}

}  // namespace Ostrel
