#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/SpriteDef.h"
#include "engine/render/Vector3.h"

namespace Ostrel {
struct TextureRecord;
}

class GameHooks;
struct GridCell;
struct Projectile;

// Rockets, bombs, parabombs and the debris of their explosions: it moves them every frame,
// makes rockets and parabombs explode in the first cell that holds a block, lets bombs and
// debris bounce off blocks (a bomb explodes when its fuse is spent), draws them, and reuses
// finished ones. Whatever leaves the field to the side or below ends there.
//
// Load and Unload run on the state manager's worker (the game screen's Enter and Leave); the
// rest on the main thread during play. Without a game (null) the effects and grid calls are
// skipped; the flight and the bounces still run.
class ProjectileManager {
 public:
  ProjectileManager();
  ~ProjectileManager();
  ProjectileManager(const ProjectileManager&) = delete;
  ProjectileManager& operator=(const ProjectileManager&) = delete;

  // Takes the two sheets and the kinds' sprites; a second Load starts again from empty.
  void Load(GameHooks* game);
  // Gives back the textures (once), deletes every projectile, in flight or pooled, and forgets
  // the game. Twice is safe.
  void Unload();
  // kind 0 rocket, 1 bomb, 2 parabomb, 3 smoke, 4 debris; a kind without a sprite (any before
  // Load) makes nothing.
  void Spawn(int32_t kind, Ostrel::Vector3 position, bool facingLeft);
  // Moves every projectile by ms. Thrust and gravity act only while time passes (ms > 0).
  void Update(double ms);
  // Called by the grid update for each solid cell that holds a block sprite. After an update
  // in which no time passed nothing has moved, so nothing bounces and no fuse burns.
  void CollideWithBlock(GridCell& cell);
  void Draw(double ms);

  GameHooks* GetGame() const { return game_; }
  // Spawn calls, counted even before Load and for kinds that make nothing.
  int32_t GetSpawnCount() const { return spawnCount_; }
  bool IsLoaded() const { return !sprites_.empty(); }
  // In flight (and ended since the last update), in order; read by tests.
  const std::vector<std::unique_ptr<Projectile>>& GetActive() const { return active_; }
  size_t GetActiveCount() const { return active_.size(); }
  size_t GetPoolCount() const { return pool_.size(); }

 private:
  void AddSprite(int32_t kind, Ostrel::TextureRecord* texture, const wchar_t* sprite, const wchar_t* sheet);
  static void Accelerate(Projectile& p);
  // The explosion effect and sound at a projectile's centre.
  void Explode(Ostrel::Vector3 at);
  void Scatter(Ostrel::Vector3 at);
  static void Finish(Projectile& p);

  std::map<int32_t, Ostrel::SpriteDef> sprites_;
  std::vector<std::unique_ptr<Projectile>> active_;
  std::vector<std::unique_ptr<Projectile>> pool_;
  Ostrel::TextureRecord* pickupsTexture_ = nullptr;
  Ostrel::TextureRecord* blocksTexture_ = nullptr;
  GameHooks* game_ = nullptr;
  int32_t spawnCount_ = 0;
  bool timePassed_ = true;  // the last update's frame time was above 0
};
