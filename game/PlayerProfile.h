#pragma once

#include <cstdint>

#include "game/ProfileData.h"

// The player's profile: the switches of the menus, the unlocked levels and the best rating of
// each, kept in data/profile.cfg (in the player's own folder when data/ cannot be written, see
// PlayerFolder). Loaded once at start-up; every change is saved at once.

extern uint8_t g_MusicOn;                        // 1 = music on
extern uint8_t g_SoundOn;                        // 1 = sound effects on
extern int32_t g_HelpersOff;                     // 1 = the goal hints are off; only 0 or 1 stored
extern int32_t g_LevelUnlocked[kProfileLevels];  // entry k: level k + 1 is unlocked (0 or 1)
extern int32_t g_LevelStars[kProfileLevels];     // entry k: best rating 0-3 of level k + 1

// Chooses the folder, reads the profile into the globals and applies the two sound switches to
// the sound manager. A missing file is written with the current values. A damaged or foreign
// file gives the start values, is logged and shown in an error box, and is kept as
// profile.cfg.bad. A file that cannot be read (no access, a disk error) gives the start values
// too, logged and shown, but stays as it is: no save replaces it until the next start.
// Loading writes nothing else back.
void LoadPlayerConfig();

// Writes the globals to the profile through a temporary file renamed over the old one, so the
// file is always either the old or the new profile. False when it could not be written (the
// first failure is logged; the globals keep their values) or is held back as told above. Safe
// from any thread.
bool SavePlayerConfig();

// Change one switch, apply it, and save.
void SetMusicMuted(int muted);
void SetSoundMuted(int muted);
void SetHelpersOff(int off);

// Tests: the start values again, data/ untried, and save failures reported anew.
void ResetPlayerConfig();
