/*
 * Lets a Lua chunk add one text or image component to the current UI manager. AddComponent reads
 * the description table, builds the component for its Type, moves it into the manager and then
 * places it. Content and colours are set on the component itself, but placement goes to the sprite
 * from GetSprite(). An unknown Type adds nothing.
 */
#include "engine/scripted/UIManagerProxy.h"

#include <memory>
#include <new>

#include "engine/scripted/ObjectTable.h"
#include "engine/scripted/ScriptTargets.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/TextComponent.h"
#include "engine/ui/UIManager.h"

namespace Ostrel {

const LuaMethod<UIManagerProxy> UIManagerProxy::Methods[] = {
    {"AddComponent", &UIManagerProxy::AddComponent},
    {nullptr, nullptr},
};

int UIManagerProxy::AddComponent(lua_State* state) {
  UIManager* target = g_ScriptUIManager;
  if (!target) return 0;
  ObjectTable table;
  // False leaves out the scrolling and particle keys, which no component uses.
  if (!table.Read(ScriptManager::GetStringArg(state, 2), false, "UIManagerProxy")) return 0;
  if (table.type.empty()) {
    Log(1, "UIManagerProxy: Unable to create component because of missing parameter 'Type'.");
    return 0;
  }
  if (table.type == "Text") {
    if (table.font.empty()) {
      Log(1, "UIManagerProxy: Unable to create text component because of missing parameter 'Font'.");
      return 0;
    }
    std::unique_ptr<TextComponent> text(new (std::nothrow) TextComponent());
    if (!text) {
      Log(1, "UIManagerProxy: Unable to create text component. Out of memory.");
      return 0;
    }
    table.ApplyText(*text);
    table.ApplyTextColors(*text);
    TextComponent* held = target->AddComponent(std::move(text), table.name);
    // The manager owns the component by now, so only the returned pointer may be used, and only
    // when it is not null.
    if (held) table.ApplyPlacement(*held->GetSprite(), false);
  } else if (table.type == "Image") {
    std::unique_ptr<ImageComponent> image(new (std::nothrow) ImageComponent());
    if (!image) {
      Log(1, "UIManagerProxy: Unable to create image component. Out of memory.");
      return 0;
    }
    table.ApplyTexture(*image);
    // Component corners, not sprite corners: with two colours only the top corners are set.
    table.ApplyComponentCorners(*image);
    ImageComponent* held = target->AddComponent(std::move(image), table.name);
    if (held) table.ApplyPlacement(*held->GetSprite(), !table.useTextureSize);
  }
  return 0;
}

}  // namespace Ostrel
