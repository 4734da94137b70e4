#pragma once

#include <array>
#include <string>
#include <vector>

// What the engine holds, sampled during the soak: a count that keeps rising over the second
// half of the run is a leak.
class SoakCounts {
 public:
  static constexpr size_t kKinds = 8;
  using Values = std::array<int, kKinds>;

  struct Sample {
    double seconds;  // since the start of the run
    Values values;
  };

  static const char* Name(size_t kind);
  // Textures (and their references), sounds (and references) and filled effect buffers other
  // than the game's sound bank's (it loads its sounds on first play, up to one per id, and is
  // emptied when the game screen is entered and left), looping effect sources, live sprites
  // and the process's threads, now.
  static Values Measure();
  static std::string Describe(const Values& values);

  void Add(double seconds) { samples_.push_back({seconds, Measure()}); }
  const std::vector<Sample>& Samples() const { return samples_; }

  // The kinds that rose over the second half of a run of `runSeconds`: of the samples taken
  // from its middle on, the lowest of the last third stands above the highest of the first
  // third, and above every sample of the first half. Steps that go up and down again, and a
  // cache filled once early, are not a rise. Empty when too few samples were taken to judge
  // (fewer than two in the second half); `judged` tells which.
  std::vector<std::string> Rising(double runSeconds, bool& judged) const;

 private:
  std::vector<Sample> samples_;
};
