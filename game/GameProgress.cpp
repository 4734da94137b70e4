/*
 * Writes unlocked levels and star ratings to the profile and judges whether a score goes on to the
 * high-score screen; levels count from 1, so level 1 sits at index 0.
 */
#include "game/GameProgress.h"

#include "engine/database/UserSession.h"
#include "game/HighscoreTable.h"
#include "game/PlayerProfile.h"

void UnlockLevel(int32_t level) {
  if (level < 1 || level > kProfileLevels) return;
  g_LevelUnlocked[level - 1] = 1;
  SavePlayerConfig();
}

bool RaiseLevelStars(int32_t level, int32_t stars) {
  // The range test must come before the array read.
  if (level < 1 || level > kProfileLevels || stars <= g_LevelStars[level - 1]) return false;
  g_LevelStars[level - 1] = stars;
  SavePlayerConfig();
  return true;
}

bool QualifiesForHighscore(int32_t score) {
  // A logged-in player's score is uploaded whatever its place in the local table.
  return HighscoreTable::GetInstance()->FindRank(score) >= 0 ||
         Ostrel::UserSession::GetInstance()->loggedIn != 0;
}
