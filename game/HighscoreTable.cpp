/*
 * Holds the high-score table in memory and keeps its file in step, with one mutex guarding the
 * rows. Load chooses the folder that later saves use, so it has to run first. It falls back to
 * default rows when the file gives none, and Insert saves after each accepted score. While held_
 * is set, nothing is written.
 */
#include "game/HighscoreTable.h"

#include "engine/util/Log.h"
#include "game/GameGlobals.h"
#include "game/HighscoreFile.h"
#include "game/PlayerFile.h"

namespace {

constexpr const char* kHighscoreName = "HISCORES.BIN";

}  // namespace

void HighscoreTable::Load() {
  std::vector<uint8_t> bytes;
  std::string problem;
  std::lock_guard<std::mutex> guard(lock_);
  folder_ = PlayerFolder::Choose("data", OwnDataFolder());
  held_ = false;
  const std::string path = folder_.ReadPath(kHighscoreName);
  switch (ReadPlayerFile(path, kHighscoreMaxFileSize, bytes, problem)) {
    case PlayerFileRead::Missing:
      break;
    case PlayerFileRead::Unreadable:
      // The file may be whole: it stays, and no save replaces it during this run.
      Ostrel::Log(1,
                  "Unable to read the high-score table %s: %s. Play goes on with a fresh table, which is not "
                  "saved over it until the next start.",
                  path.c_str(), problem.c_str());
      rows_ = DefaultHighscores();
      held_ = true;
      return;
    case PlayerFileRead::NotAFile:
      Ostrel::Log(1, "Unable to read the high-score table %s: %s.", path.c_str(), problem.c_str());
      // The damaged file is dealt with before the fresh table is saved under the same name.
      KeepDamagedPlayerFile(path);
      break;
    case PlayerFileRead::Read:
      if (std::optional<std::vector<HighscoreEntry>> rows = ReadHighscores(bytes, problem)) {
        if (!problem.empty())
          Ostrel::Log(1, "The high-score table %s: %s; the other rows are kept.", path.c_str(),
                      problem.c_str());
        rows_ = std::move(*rows);
        return;
      }
      Ostrel::Log(1, "The high-score table %s is damaged (%s); a fresh table takes its place.", path.c_str(),
                  problem.c_str());
      KeepDamagedPlayerFile(path);
      break;
  }
  // One save of the default table, never a loop: a failed save leaves the table in memory.
  rows_ = DefaultHighscores();
  // The lock is already held here; Save would lock the same non-recursive mutex again.
  SaveLocked();
}

bool HighscoreTable::Save() {
  std::lock_guard<std::mutex> guard(lock_);
  return SaveLocked();
}

bool HighscoreTable::SaveLocked() {
  if (held_) return false;
  std::vector<uint8_t> bytes = WriteHighscores(rows_.empty() ? DefaultHighscores() : rows_);
  return WritePlayerFile(folder_.SavePath(kHighscoreName), bytes);
}

int32_t HighscoreTable::FindRank() const { return FindRank(g_CarriedScore); }

// The first row with a strictly lower score, so a tie ranks below the older entry: 300 against
// 500, 300, 100 gives index 2. -1 means no row is beaten.
int32_t HighscoreTable::FindRank(int32_t score) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].score < score) return static_cast<int32_t>(i);
  return -1;
}

void HighscoreTable::Insert(int32_t index, const std::string& name, int32_t score) {
  std::lock_guard<std::mutex> guard(lock_);
  if (index < 0 || static_cast<size_t>(index) > rows_.size()) {
    Ostrel::Log(1, "High-score row %d is outside the table of %zu rows; the score %d is not kept.", index,
                rows_.size(), score);
    return;
  }
  // A stored negative score would make ReadHighscores refuse the whole file at the next load.
  if (score < 0) {
    Ostrel::Log(1, "The high-score table keeps no score below 0 (%d).", score);
    return;
  }
  // Insert then drop the last row keeps the row count. An index equal to that count therefore
  // changes nothing.
  rows_.insert(rows_.begin() + index, HighscoreEntry{FitHighscoreName(name), score, 0});
  rows_.pop_back();
  SaveLocked();
}

std::vector<HighscoreEntry> HighscoreTable::GetEntries() const {
  // The copy is made under the lock, so callers can use it without holding one.
  std::lock_guard<std::mutex> guard(lock_);
  return rows_;
}
