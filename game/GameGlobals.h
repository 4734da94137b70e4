#pragma once

#include <atomic>
#include <cstdint>

// Gameplay values shared by the screens. The game screen owns them.

// The shown score carried from one level to the next, or into the high-score check. The game
// screen writes it on the main thread while the next screen's Enter may read it on the worker.
extern std::atomic<int32_t> g_CarriedScore;
// The chosen character, 0-7.
extern int32_t g_SelectedCharacter;
// The level being played, 1-48 (0 = none).
extern int32_t g_CurrentLevel;
// The tutorial window shows its second page.
extern uint8_t g_TutorialSecondPage;
// The options screen opens on the high-score list.
extern uint8_t g_OpenOptionsOnHiscores;
