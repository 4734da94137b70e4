/*
 * Defines the shared target pointers, null until a screen's managers are set.
 */
#include "engine/scripted/ScriptTargets.h"

namespace Ostrel {

UIManager* g_ScriptUIManager = nullptr;
SceneManager* g_ScriptSceneManager = nullptr;

}  // namespace Ostrel
