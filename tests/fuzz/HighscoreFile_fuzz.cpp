#include <cstdlib>

#include "game/HighscoreFile.h"
#include "tests/fuzz/FuzzQuiet.h"

// Any bytes read as a high-score table: an accepted table has ten rows with names the table
// would keep as they are, and reads back the same from its own bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::string problem;
  std::optional<std::vector<HighscoreEntry>> rows = ReadHighscores(bytes, problem);
  if (!rows) {
    if (problem.empty()) std::abort();
    return 0;
  }
  if (rows->size() != kHighscoreRows) std::abort();
  for (const HighscoreEntry& row : *rows)
    if (row.name.size() > kHighscoreMaxNameBytes || FitHighscoreName(row.name) != row.name || row.score < 0 ||
        row.reserved != 0)
      std::abort();
  std::vector<uint8_t> written = WriteHighscores(*rows);
  std::optional<std::vector<HighscoreEntry>> again = ReadHighscores(written, problem);
  if (!again || *again != *rows) std::abort();
  // Any bytes fitted as a name give a name that fits as it is.
  std::string fitted = FitHighscoreName(std::string(reinterpret_cast<const char*>(data), size));
  if (fitted.size() > kHighscoreMaxNameBytes || FitHighscoreName(fitted) != fitted) std::abort();
  return 0;
}
