#pragma once

#include "engine/script/LuaProxy.h"

namespace Ostrel {

// The Lua class "UI": `UI():AddComponent("name")` makes a component from the global table `name`
// and adds it to g_ScriptUIManager.
class UIManagerProxy : public LuaProxy<UIManagerProxy> {
 public:
  static constexpr const char* kClassName = "UI";
  static const LuaMethod<UIManagerProxy> Methods[];

  // Arguments: self, table name.
  int AddComponent(lua_State* state);
};

}  // namespace Ostrel
