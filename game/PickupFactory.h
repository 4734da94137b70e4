#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/SpriteDef.h"
#include "engine/render/Vector3.h"
#include "game/BlockType.h"

namespace Ostrel {
class AnimationSprite;
struct TextureRecord;
}  // namespace Ostrel

// Makes the sprites of the pickups that destroyed blocks leave. Pickup keys 1-10 (1 fart,
// 2-4 scaffolds of 5, 4 and 3, 5 star, 6 rocket, 7 bomb, 8 helmet, 9 parabomb, 10 kick) are also
// the player's weapon numbers.
//
// Load and Unload run on the state manager's worker (the game screen's Enter and Leave); the
// rest on the main thread during play.
class PickupFactory {
 public:
  PickupFactory();
  ~PickupFactory();
  PickupFactory(const PickupFactory&) = delete;
  PickupFactory& operator=(const PickupFactory&) = delete;

  // Takes the pickup sheet and the ten sprites; a second Load starts again from empty.
  void Load();
  // Gives the texture back (once) and forgets the sprites. Twice is safe.
  void Unload();
  // A new looping pickup sprite for a block type whose cell's bottom-left corner is at position,
  // anchored at its bottom-left and centred in the cell; the caller owns it. Null for a type
  // without a pickup, or before Load.
  Ostrel::AnimationSprite* CreatePickupSprite(BlockType type, Ostrel::Vector3 position);
  // The same, owned by a unique_ptr.
  std::unique_ptr<Ostrel::AnimationSprite> MakePickupSprite(BlockType type, Ostrel::Vector3 position);

  // The pickup key a block type carries (FART 1, SCAFFOLD_T5 2 ... KICK 10), 0 for none.
  static int32_t PickupKey(int32_t type);

  bool IsLoaded() const { return loaded_; }
  Ostrel::TextureRecord* GetTexture() const { return texture_; }

 private:
  std::map<int32_t, Ostrel::SpriteDef> sprites_;
  Ostrel::TextureRecord* texture_ = nullptr;
  bool loaded_ = false;
};
