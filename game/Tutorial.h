#pragma once

namespace Ostrel {
class SceneManager;
class SpriteBase;
}  // namespace Ostrel

// The teaching aids of the first levels, built into the game screen's scene right after the grid
// is filled (on the state worker, inside Enter) and dismissed on the main thread. They keep no
// pointers: every sprite belongs to the scene or its parent, and the only state that outlives a
// call is g_TutorialSecondPage (game/GameGlobals.h).

// A spinning target and a swinging arrow on every goal cell of g_BlockGrid, on the levels 1 to 8
// unless g_HelpersOff is set. Null scene: nothing.
void ShowGoalHelpers(Ostrel::SceneManager* scene);

// Adds the window "tutorial_window" with the page of g_CurrentLevel (the second page of the
// levels 1 and 2 while g_TutorialSecondPage is set). True when a window was added and the level
// must wait for "fire"; false, adding nothing, for a level without a page or a null scene.
bool ShowTutorialWindow(Ostrel::SceneManager* scene);

// Removes the window (with its page). On the levels 1 and 2 the first call puts up the second
// page and returns false; otherwise true: the tutorial is over.
bool DismissTutorialWindow(Ostrel::SceneManager* scene);

// Adds the "press fire" notice to a page group as "notif". Null group: nothing.
void ShowPressFireNotice(Ostrel::SpriteBase* group);
