#pragma once

// Projectiles without a game screen: loose sheets in a scratch data folder (textures as records,
// no GL), the random source fed by the test, the grid emptied around each test and block sprites
// owned by the test and placed into grid cells. Without a game the explosions skip the effects
// and the grid calls; flight, bounces, fuses and debris run as in play.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/render/AnimationSprite.h"
#include "engine/util/Random.h"
#include "game/BlockGrid.h"
#include "game/Projectile.h"
#include "game/ProjectileManager.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"

namespace Testing {

inline float BlockLeft(int col) { return static_cast<float>((col - 10) * 64); }
inline float BlockFloor(int row) { return static_cast<float>((row - 7) * 64); }

class ProjectileFixture : public ::testing::Test {
 protected:
  static constexpr uint16_t kRestingBlock = CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE;
  static constexpr uint16_t kTile = CELL_SOLID | CELL_FIXED;
  static constexpr uint16_t kPickup = CELL_PICKUP | CELL_SOLID | CELL_FIXED | CELL_PUSHABLE | CELL_MOVABLE;

  void SetUp() override {
    scratch_.Texture("PD_PICKUPS_ANIMATED", 512, 512, 0xFFFFFFFF);
    scratch_.Sheet("PD_PICKUPS_ANIMATED",
                   "ANIM ID_W_ROCKET 50 4 0 0 32 32 0 ID_W_ROCKET\n"
                   "ANIM ID_W_BOMB 60 8 0 32 32 32 0 ID_W_BOMB\n"
                   "ANIM ID_W_PARABOMB 90 6 0 64 32 32 0 ID_W_PARABOMB\n"
                   "ANIM ID_PARTICLES_DEBRIS_01 40 8 0 96 16 16 0 ID_PARTICLES_DEBRIS_01\n");
    scratch_.Texture("PD_BLOCKS_ANIMATED", 512, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_BLOCKS_ANIMATED", "ANIM ID_BLOCK_SMOKE_GREEN 45 7 0 0 64 64 0 ID_BLOCK_SMOKE_GREEN\n");
    Ostrel::SetRandomSource([this] { return NextDraw(); });
    EmptyGrid();
    projectiles_.Load(nullptr);
  }

  void TearDown() override {
    projectiles_.Unload();
    EmptyGrid();
    blocks_.clear();
    Ostrel::SetRandomSource({});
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

  // A 64 x 64 block sprite resting in (col, row), recorded in the grid.
  Ostrel::AnimationSprite* Place(int col, int row, int32_t type = STANDARD, uint16_t flags = kRestingBlock) {
    auto sprite = std::make_unique<Ostrel::AnimationSprite>();
    sprite->SetAnchor(0, 2);
    sprite->SetSize(64.0f, 64.0f);
    sprite->SetPosition({BlockLeft(col), BlockFloor(row), 5.0f});
    GridCell& cell = CellAt(col, row);
    cell.type = type;
    cell.col = col;
    cell.row = row;
    cell.cracks = 0;
    cell.flags = flags;
    cell.sprite = sprite.get();
    cell.time = 0.0;
    blocks_.push_back(std::move(sprite));
    return blocks_.back().get();
  }

  FakeClock clock_;
  RenderScratch scratch_;
  ProjectileManager projectiles_;
  std::deque<int> draws_;
  std::vector<std::unique_ptr<Ostrel::AnimationSprite>> blocks_;
};

}  // namespace Testing
