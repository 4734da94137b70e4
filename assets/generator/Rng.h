#pragma once

#include <cstdint>
#include <string_view>

namespace Assets {

// Small deterministic generator (splitmix64): the same seed gives the same art and sound
// on every run and machine, unlike the standard library's engines and distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed = 1) : state_(seed) {}
  static Rng FromName(std::string_view name, uint64_t salt = 0) {
    uint64_t h = 1469598103934665603ull ^ salt;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return Rng(h);
  }
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Unit() * (hi - lo + 1)); }  // inclusive

 private:
  uint64_t state_;
};

}  // namespace Assets
