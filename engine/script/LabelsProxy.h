#pragma once

#include "engine/script/LuaProxy.h"

namespace Ostrel {

// The Lua class "Labels" of language files: `local l = Labels(); l:AddLabel(key, text)` stores
// a text (UTF-8) under a key in the label table.
class LabelsProxy : public LuaProxy<LabelsProxy> {
 public:
  static constexpr const char* kClassName = "Labels";
  static const LuaMethod<LabelsProxy> Methods[];

  // Arguments: self, key, text; a key or text that is neither a string nor a number is empty.
  int AddLabel(lua_State* state);
};

}  // namespace Ostrel
