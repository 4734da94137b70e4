#pragma once

#include <cstdint>
#include <string>

// One row of the local high-score table.
struct HighscoreEntry {
  std::string name;  // UTF-8
  int32_t score = 0;
  int32_t reserved = 0;  // always written as 0

  bool operator==(const HighscoreEntry&) const = default;
};
