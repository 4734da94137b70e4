/*
 * Defines the shared gameplay values, which start without score or level.
 */
#include "game/GameGlobals.h"

std::atomic<int32_t> g_CarriedScore{0};
int32_t g_SelectedCharacter = 0;
int32_t g_CurrentLevel = 0;
uint8_t g_TutorialSecondPage = 0;
uint8_t g_OpenOptionsOnHiscores = 0;
