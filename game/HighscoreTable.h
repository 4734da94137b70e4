#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/util/Singleton.h"
#include "game/HighscoreEntry.h"

// The ten best results of this computer, best first, kept in data/HISCORES.BIN. Nothing here
// sorts the rows: their order comes from the file and from Insert. Safe from any thread.
class HighscoreTable : public Ostrel::Singleton<HighscoreTable> {
  friend class Ostrel::Singleton<HighscoreTable>;

 public:
  // Reads the file in place of the rows (start-up). A missing file, and a damaged or foreign one
  // (logged, kept as data/HISCORES.BIN.bad), give the default table, which is saved once.
  void Load();
  // Writes the rows (the default table while there are none) through a temporary file renamed
  // over the old one. False when it could not be written: the first failure is logged and the
  // rows in memory keep every change.
  bool Save();

  // The row the carried score g_CarriedScore would take, or -1.
  int32_t FindRank() const;
  // The row a score would take: the first whose score is lower (a tie ranks below), or -1.
  int32_t FindRank(int32_t score) const;
  // Puts {name, score} in before the row at index (at the end when index is the row count),
  // drops the last row and saves. The name is kept as FitHighscoreName makes it. An index outside
  // 0 to the row count is refused with a log line.
  void Insert(int32_t index, const std::string& name, int32_t score);

  // A copy of the rows.
  std::vector<HighscoreEntry> GetEntries() const;

 private:
  HighscoreTable() = default;
  ~HighscoreTable() = default;

  bool SaveLocked();

  mutable std::mutex lock_;
  std::vector<HighscoreEntry> rows_;
};
