#pragma once

namespace Ostrel {
class SceneManager;
class SpriteBase;
}  // namespace Ostrel

// Tutorial windows and goal hints of the first levels. For now no level has a window and no
// hints are drawn.
void ShowGoalHelpers(Ostrel::SceneManager* scene);
// True when a window was added and the level must wait for "fire".
bool ShowTutorialWindow(Ostrel::SceneManager* scene);
// Removes the window; true when the tutorial is over.
bool DismissTutorialWindow(Ostrel::SceneManager* scene);
void ShowPressFireNotice(Ostrel::SpriteBase* group);
