#pragma once

#include "engine/script/LuaProxy.h"

namespace Ostrel {

// The Lua class "Scene": `Scene():AddSprite("name")` makes a sprite from the global table `name`
// and adds it to g_ScriptSceneManager.
class SceneManagerProxy : public LuaProxy<SceneManagerProxy> {
 public:
  static constexpr const char* kClassName = "Scene";
  static const LuaMethod<SceneManagerProxy> Methods[];

  // Arguments: self, table name.
  int AddSprite(lua_State* state);
};

}  // namespace Ostrel
