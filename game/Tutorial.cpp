#include "game/Tutorial.h"

void ShowGoalHelpers(Ostrel::SceneManager*) {}

bool ShowTutorialWindow(Ostrel::SceneManager*) { return false; }

bool DismissTutorialWindow(Ostrel::SceneManager*) { return true; }

void ShowPressFireNotice(Ostrel::SpriteBase*) {}
