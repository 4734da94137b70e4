#pragma once

// Projectiles without a game screen, on the player's field fixture (loose sheets, textures as
// records, no GL, the grid emptied around each test, block sprites owned by the test), with the
// projectile sheets and the random source fed by the test. Without a game the explosions skip
// the effects and the grid calls; flight, bounces, fuses and debris run as in play.

#include <gtest/gtest.h>

#include <deque>

#include "engine/util/Random.h"
#include "game/Projectile.h"
#include "game/ProjectileManager.h"
#include "tests/game/PlayerFixture.h"

namespace Testing {

class ProjectileFixture : public PlayerFixture {
 protected:
  static constexpr uint16_t kPickup = CELL_PICKUP | CELL_SOLID | CELL_FIXED | CELL_PUSHABLE | CELL_MOVABLE;

  void SetUp() override {
    PlayerFixture::SetUp();
    scratch_.Texture("PD_PICKUPS_ANIMATED", 512, 512, 0xFFFFFFFF);
    scratch_.Sheet("PD_PICKUPS_ANIMATED",
                   "ANIM ID_W_ROCKET 50 4 0 0 32 32 0 ID_W_ROCKET\n"
                   "ANIM ID_W_BOMB 60 8 0 32 32 32 0 ID_W_BOMB\n"
                   "ANIM ID_W_PARABOMB 90 6 0 64 32 32 0 ID_W_PARABOMB\n"
                   "ANIM ID_PARTICLES_DEBRIS_01 40 8 0 96 16 16 0 ID_PARTICLES_DEBRIS_01\n");
    scratch_.Texture("PD_BLOCKS_ANIMATED", 512, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_BLOCKS_ANIMATED", "ANIM ID_BLOCK_SMOKE_GREEN 45 7 0 0 64 64 0 ID_BLOCK_SMOKE_GREEN\n");
    Ostrel::SetRandomSource([this] { return NextDraw(); });
    projectiles_.Load(nullptr);
  }

  void TearDown() override {
    projectiles_.Unload();
    Ostrel::SetRandomSource({});
    PlayerFixture::TearDown();
  }

  // The raw 15-bit draws the next random values come from; r = draw / 32767. Without a queued
  // draw the middle one (r just under 0.5).
  int NextDraw() {
    if (draws_.empty()) return 16383;
    const int draw = draws_.front();
    draws_.pop_front();
    return draw;
  }

  Projectile& At(size_t index) { return *projectiles_.GetActive().at(index); }
  Projectile& Newest() { return *projectiles_.GetActive().back(); }
  Ostrel::AnimationSprite& SpriteAt(size_t index) { return *At(index).sprite; }

  void Frames(int count, double ms = 16.0) {
    for (int i = 0; i < count; ++i) projectiles_.Update(ms);
  }

  ProjectileManager projectiles_;
  std::deque<int> draws_;
};

}  // namespace Testing
