#pragma once

#include <cstdint>

// What the game screen records in the player's profile and asks of the high-score table.

constexpr int32_t kLastLevel = 48;  // the profile keeps as many

// Marks a level (1-48) unlocked and saves the profile; a level outside 1-48 is ignored.
void UnlockLevel(int32_t level);
// Raises a level's star rating when stars is higher than the stored one, then saves the profile;
// true when it was raised.
bool RaiseLevelStars(int32_t level, int32_t stars);
// True when the score earns a row of the high-score table (or a user is logged in).
bool QualifiesForHighscore(int32_t score);
