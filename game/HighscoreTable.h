#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/util/Singleton.h"
#include "game/HighscoreEntry.h"
#include "game/PlayerFolder.h"

// The ten best results of this computer, best first, kept in data/HISCORES.BIN (in the player's
// own folder when data/ cannot be written, see PlayerFolder). Nothing here sorts the rows: their
// order comes from the file and from Insert. Safe from any thread.
class HighscoreTable : public Ostrel::Singleton<HighscoreTable> {
  friend class Ostrel::Singleton<HighscoreTable>;

 public:
  // Chooses the folder and reads the file in place of the rows (start-up). A missing file, and a
  // damaged or foreign one (logged, kept as HISCORES.BIN.bad), give the default table, which is
  // saved once. A row whose name is not UTF-8 is dropped (logged) and a default row added at
  // the end. A file that cannot be read (no access, a disk error) gives the default table too,
  // logged, but stays as it is: no save replaces it until the next Load.
  void Load();
  // Writes the rows (the default table while there are none) through a temporary file renamed
  // over the old one. False when it could not be written (the first failure is logged) or is
  // held back as told above: the rows in memory keep every change.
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
  PlayerFolder folder_;
  bool held_ = false;  // the file could not be read: nothing is saved over it
};
