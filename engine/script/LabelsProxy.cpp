/*
 * Passes label texts from Lua to the label table.
 */
#include "engine/script/LabelsProxy.h"

#include "engine/script/Labels.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {

// Dispatch indexes this table; the null entry ends its count.
const LuaMethod<LabelsProxy> LabelsProxy::Methods[] = {
    {"AddLabel", &LabelsProxy::AddLabel},
    {nullptr, nullptr},
};

int LabelsProxy::AddLabel(lua_State* state) {
  std::wstring text = ToWide(ScriptManager::GetStringArg(state, 3));
  std::string key = ScriptManager::GetStringArg(state, 2);
  // Without a label table the text is dropped.
  if (g_Labels) g_Labels->SetLabel(key, text);
  return 0;
}

}  // namespace Ostrel
