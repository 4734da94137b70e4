#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/AnimationSprite.h"

// What flies: the player's three weapons, a smoke puff that is loaded but never thrown, and the
// debris an explosion scatters.
enum ProjectileKind : int32_t {
  PROJECTILE_ROCKET = 0,
  PROJECTILE_BOMB = 1,
  PROJECTILE_PARABOMB = 2,
  PROJECTILE_SMOKE = 3,
  PROJECTILE_DEBRIS = 4,
};

// One projectile of the manager, in flight or finished and kept for reuse with its sprite.
struct Projectile {
  static constexpr float kFullFuse = 0.3f;

  std::unique_ptr<Ostrel::AnimationSprite> sprite = std::make_unique<Ostrel::AnimationSprite>();
  int32_t kind = PROJECTILE_ROCKET;
  // Bombs burn it on contacts, debris over time; every spawn starts it full.
  float fuse = kFullFuse;
  // Ended (exploded, burnt out or left the field); the next update moves it to the pool.
  bool finished = false;
};
