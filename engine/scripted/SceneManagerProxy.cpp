/*
 * Lets a Lua chunk add one sprite to the current scene. AddSprite reads the description table, and
 * the branch for its Type makes the sprite, fills in its content and moves it into the scene.
 * Placement comes last, through the pointer the scene returns, because the local owner is empty
 * after the move. Lua gets no result on any path, so a refusal shows only in the log or as a
 * missing sprite.
 */
#include "engine/scripted/SceneManagerProxy.h"

#include <memory>
#include <new>

#include "engine/render/AnimationSprite.h"
#include "engine/render/ColorSprite.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneManager.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/scripted/ObjectTable.h"
#include "engine/scripted/ScriptTargets.h"

namespace Ostrel {

namespace {

// Makes a T, or logs `outOfMemory` and gives null.
template <typename T>
std::unique_ptr<T> Make(const char* outOfMemory) {
  // Plain new would throw on a failed allocation and never reach the check below; the nothrow form
  // gives null.
  std::unique_ptr<T> object(new (std::nothrow) T());
  if (!object) Log(1, "%s", outOfMemory);
  return object;
}

// Shared by the types that are both a ColorSprite and a TextureSprite, as the two Apply calls
// need. A null from AddSprite means there is nothing to place. With UseTextureSize set, Width and
// Height are ignored.
template <typename T>
void AddTextured(SceneManager& target, const ObjectTable& table, const char* outOfMemory) {
  std::unique_ptr<T> sprite = Make<T>(outOfMemory);
  if (!sprite) return;
  table.ApplySpriteCorners(*sprite);
  table.ApplyTexture(*sprite);
  T* held = target.AddSprite(std::move(sprite), table.name);
  if (held) table.ApplyPlacement(*held, !table.useTextureSize);
}

// Uses only the texture, scrolling and placement fields; colours, SpriteID, Flip and tiling are
// not applied. ApplyPlacement is not used because it writes x, y and z directly and would bypass
// SetPosition.
void AddScrolling(SceneManager& target, const ObjectTable& table) {
  std::unique_ptr<ScrollingSprite> sprite =
      Make<ScrollingSprite>("SceneManagerProxy: Unable to create scrolling sprite. Out of memory.");
  if (!sprite) return;
  sprite->SetTexture(table.texture);
  Log(1, "It is not permitted to set tiling factor on ScrollingSprite.");
  sprite->speed = table.scrollingSpeed;
  const std::string& dir = table.scrollingDir;
  // The match is case-sensitive: an empty or unknown word, such as "Up", leaves the direction the
  // sprite was made with.
  if (dir == "up") sprite->direction = ScrollingSprite::kUp;
  if (dir == "down") sprite->direction = ScrollingSprite::kDown;
  if (dir == "left") sprite->direction = ScrollingSprite::kLeft;
  if (dir == "right") sprite->direction = ScrollingSprite::kRight;
  if (sprite->GetTile1()) sprite->ResetTiles();
  ScrollingSprite* held = target.AddSprite(std::move(sprite), table.name);
  if (!held) return;
  // Its own position and size place the two tiles.
  held->SetPosition(table.x, table.y, table.z);
  held->SetSize(table.width, table.height);
  held->rotation = table.rotation;
  held->scaleX = table.scaleX;
  held->scaleY = table.scaleY;
}

}  // namespace

// The null row ends the list, so new methods go above it.
const LuaMethod<SceneManagerProxy> SceneManagerProxy::Methods[] = {
    {"AddSprite", &SceneManagerProxy::AddSprite},
    {nullptr, nullptr},
};

int SceneManagerProxy::AddSprite(lua_State* state) {
  // Without a scene the call does nothing, not even read the table.
  SceneManager* target = g_ScriptSceneManager;
  if (!target) return 0;
  ObjectTable table;
  // True asks for the scrolling and particle keys as well.
  if (!table.Read(ScriptManager::GetStringArg(state, 2), true, "SceneManagerProxy")) return 0;
  const std::string& type = table.type;
  if (type.empty()) {
    Log(1, "SceneManagerProxy: Unable to create sprite because of missing parameter 'Type'.");
    return 0;
  }
  if (type == "TextSprite") {
    if (table.font.empty()) {
      Log(1, "SceneManagerProxy: Unable to create text sprite because of missing parameter 'Font'.");
      return 0;
    }
    auto sprite = Make<TextSprite>("SceneManagerProxy: Unable to create text sprite. Out of memory.");
    if (!sprite) return 0;
    table.ApplyText(*sprite);
    table.ApplyTextColors(*sprite);
    TextSprite* held = target->AddSprite(std::move(sprite), table.name);
    // A text's Width and Height are not applied; TextScale, ScaleX and ScaleY affect its size
    // instead.
    if (held) table.ApplyPlacement(*held, false);
  } else if (type == "ColorSprite") {
    auto sprite = Make<ColorSprite>("SceneManagerProxy: Unable to create color sprite. Out of memory.");
    if (!sprite) return 0;
    table.ApplySpriteCorners(*sprite);
    ColorSprite* held = target->AddSprite(std::move(sprite), table.name);
    if (held) table.ApplyPlacement(*held, true);
  } else if (type == "TextureSprite") {
    AddTextured<TextureSprite>(*target, table,
                               "SceneManagerProxy: Unable to create texture sprite. Out of memory.");
  } else if (type == "AnimationSprite") {
    AddTextured<AnimationSprite>(*target, table,
                                 "SceneManagerProxy: Unable to create animation sprite. Out of memory.");
  } else if (type == "ScrollingSprite") {
    AddScrolling(*target, table);
  } else if (type == "ParticleSprite") {
    auto sprite = Make<ParticleSprite>("SceneManagerProxy: Unable to create particle sprite. Out of memory.");
    if (!sprite) return 0;
    // The script is loaded while the sprite is still owned here; without a ParticleScript the
    // sprite is added with its system as constructed.
    if (!table.particleScript.empty()) sprite->GetSystem()->Load(table.particleScript);
    ParticleSprite* held = target->AddSprite(std::move(sprite), table.name);
    if (held) table.ApplyPlacement(*held, true);
  }
  return 0;
}

}  // namespace Ostrel
