#pragma once

namespace Ostrel {

class SceneManager;
class UIManager;

// Where the Lua classes "UI" and "Scene" put what they make: the UI manager and the scene of the
// screen being entered, set by the state manager before each Enter (null before the first).
extern UIManager* g_ScriptUIManager;
extern SceneManager* g_ScriptSceneManager;

}  // namespace Ostrel
