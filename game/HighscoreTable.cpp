/*
 * Holds the high-score rows in memory and writes them back to their file after a change. Load
 * fills rows_ from the file or from the defaults, and Insert changes them and saves at once. The
 * methods that touch rows_ take lock_ themselves, except SaveLocked, which expects its caller to
 * hold it. Until Load has run there are no rows, and FindRank answers -1.
 */
#include "game/HighscoreTable.h"

#include "engine/util/Log.h"
#include "game/GameGlobals.h"
#include "game/HighscoreFile.h"
#include "game/PlayerFile.h"

namespace {

constexpr const char* kHighscorePath = "data/HISCORES.BIN";

}  // namespace

void HighscoreTable::Load() {
  std::vector<uint8_t> bytes;
  std::string problem;
  std::lock_guard<std::mutex> guard(lock_);
  switch (ReadPlayerFile(kHighscorePath, kHighscoreMaxFileSize, bytes, problem)) {
    case PlayerFileRead::Missing:
      break;
    case PlayerFileRead::Unreadable:
      Ostrel::Log(1, "Unable to read the high-score table %s: %s.", kHighscorePath, problem.c_str());
      KeepDamagedPlayerFile(kHighscorePath);
      break;
    case PlayerFileRead::Read:
      // Only good rows return here; the other outcomes leave the switch and get the default table.
      if (std::optional<std::vector<HighscoreEntry>> rows = ReadHighscores(bytes, problem)) {
        rows_ = std::move(*rows);
        return;
      }
      Ostrel::Log(1, "The high-score table %s is damaged (%s); a fresh table takes its place.",
                  kHighscorePath, problem.c_str());
      KeepDamagedPlayerFile(kHighscorePath);
      break;
  }
  // One save of the default table, never a loop: a failed save leaves the table in memory.
  rows_ = DefaultHighscores();
  // Not Save(), which would lock the mutex this thread already holds.
  SaveLocked();
}

bool HighscoreTable::Save() {
  std::lock_guard<std::mutex> guard(lock_);
  return SaveLocked();
}

bool HighscoreTable::SaveLocked() {
  std::vector<uint8_t> bytes = WriteHighscores(rows_.empty() ? DefaultHighscores() : rows_);
  return WritePlayerFile(kHighscorePath, bytes);
}

int32_t HighscoreTable::FindRank() const { return FindRank(g_CarriedScore); }

int32_t HighscoreTable::FindRank(int32_t score) const {
  std::lock_guard<std::mutex> guard(lock_);
  // Relies on rows sorted best first: against 500, 300, 100 a score of 300 gives 2, behind its
  // equal.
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
  if (score < 0) {
    Ostrel::Log(1, "The high-score table keeps no score below 0 (%d).", score);
    return;
  }
  // Inserting first and dropping the last row after keeps the table's length. With ten rows, an
  // index of 10 makes the new row the eleventh, which is the one dropped.
  rows_.insert(rows_.begin() + index, HighscoreEntry{FitHighscoreName(name), score, 0});
  rows_.pop_back();
  SaveLocked();
}

std::vector<HighscoreEntry> HighscoreTable::GetEntries() const {
  std::lock_guard<std::mutex> guard(lock_);
  return rows_;
}
