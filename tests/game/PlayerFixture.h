#pragma once

// A headless field for the player: loose character and pickup sheets (textures as records, no
// GL), the tick clock held by the test, the grid emptied around each test, block sprites owned
// by the test and placed into grid cells, and the grid's contact rule to fill the player's
// contact list before each Update.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/AnimationSprite.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "game/BlockGrid.h"
#include "game/GameGlobals.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"

namespace Testing {

// Blocks as the grid holds them: movable, pushable and solid, at rest.
constexpr uint16_t kRestingBlock = CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE;
// Level tiles: solid and fixed.
constexpr uint16_t kTile = CELL_SOLID | CELL_FIXED;

inline float CellLeft(int col) { return static_cast<float>((col - 10) * 64); }
inline float CellFloor(int row) { return static_cast<float>((row - 7) * 64); }
// The player's x when it stands centred in a column.
inline float CellMiddle(int col) { return CellLeft(col) + 32.0f; }

class PlayerFixture : public ::testing::Test {
 protected:
  static bool EmitterRunning(const Player& player, const char* name) {
    return player.GetEmitter(name)->GetSystem()->state == Ostrel::ParticleSystem::kRunning;
  }
  void SetUp() override {
    scratch_.Texture("PD_C_PLONK_ANIMATED", 512, 512, 0xFFFFFFFF);
    scratch_.Sheet("PD_C_PLONK_ANIMATED",
                   "ANIM ID_IDLE 30 2 0 0 64 64 0 ID_IDLE\n"
                   "ANIM ID_IDLE_RIGHT 30 2 0 64 64 64 0 ID_IDLE_RIGHT\n"
                   "ANIM ID_RUN_RIGHT 30 4 0 128 64 64 0 ID_RUN_RIGHT\n"
                   "ANIM ID_BUMBREAK 30 3 0 192 64 64 0 ID_BUMBREAK\n"
                   "ANIM ID_KICK_RIGHT 30 2 0 256 64 64 0 ID_IDLE_RIGHT\n"
                   "ANIM ID_BLINK 30 2 0 320 64 64 0 ID_IDLE\n"
                   "ANIM ID_IDLE_RIGHT_BLINK 30 2 0 384 64 64 0 ID_IDLE_RIGHT\n"
                   "ANIM ID_SMILE 30 2 128 0 64 64 0 ID_SMILE\n"
                   "ANIM ID_SAD 30 2 128 64 64 64 0 ID_SAD\n");
    scratch_.Texture("PD_PICKUPS_ANIMATED", 256, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_PICKUPS_ANIMATED", "ANIM ID_P_HELMUT 30 2 0 0 72 36 0 ID_P_HELMUT\n");
    for (const char* name : {"kick", "scaffold", "star", "fart"}) {
      scratch_.Particles(name, "Texture = \"PD_PICKUPS_ANIMATED\", SpriteId = \"ID_P_HELMUT\"");
    }
    g_SelectedCharacter = 0;
    EmptyGrid();
  }

  void TearDown() override {
    EmptyGrid();
    blocks_.clear();
  }

  // A player of that game (or none) standing centred in (col, row).
  std::unique_ptr<Player> MakePlayer(GameState* game, int col, int row) {
    auto player = std::make_unique<Player>(game);
    player->SetPosition({CellMiddle(col), CellFloor(row), 6.0f});
    return player;
  }

  // A 64 x 64 block sprite resting in (col, row), recorded in the grid.
  Ostrel::AnimationSprite* Place(int col, int row, int32_t type = STANDARD, uint16_t flags = kRestingBlock) {
    auto sprite = std::make_unique<Ostrel::AnimationSprite>();
    sprite->SetAnchor(0, 2);
    sprite->SetSize(64.0f, 64.0f);
    sprite->SetPosition({CellLeft(col), CellFloor(row), 5.0f});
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

  // A floor of tiles across row 0.
  void TileFloor() {
    for (int col = 0; col < kGridColumns; ++col) Place(col, 0, STANDARD, kTile);
  }

  // The grid's contact rule: every solid cell's sprite whose box touches the player's box
  // grown by the margins, column by column from column 0, bottom to top; a pickup is applied.
  static void FillContacts(Player& player) {
    const float w = player.GetWidth();
    const float h = player.GetHeight();
    const float left = player.x - w / 2.0f - player.GetMarginX();
    const float right = player.x + w / 2.0f + player.GetMarginX();
    const float bottom = player.y - player.GetMarginY();
    const float top = player.y + h + player.GetMarginY();
    for (int col = 0; col < kGridColumns; ++col) {
      for (int row = 0; row < kGridRows; ++row) {
        GridCell& cell = CellAt(col, row);
        const Ostrel::AnimationSprite* s = cell.sprite;
        if (!s || !cell.Has(CELL_SOLID)) continue;
        const float bl = s->x;
        const float br = s->x + s->GetWidth();
        const float bb = s->y;
        const float bt = s->y + s->GetHeight();
        if (left > br || bl > right || bottom > bt || bb > top) continue;
        if (cell.Has(CELL_PICKUP)) {
          player.ApplyPickup(cell);  // the grid hands pickups over and empties their cells
          EmptyCell(cell);
        } else {
          player.GetContacts().push_back(cell.sprite);
        }
      }
    }
  }

  // One frame as the game screen runs it for the player: contacts, then Update.
  static void Frame(Player& player, double ms = 16.0) {
    FillContacts(player);
    player.Update(ms);
  }

  static void Frames(Player& player, int count, double ms = 16.0) {
    for (int i = 0; i < count; ++i) Frame(player, ms);
  }

  FakeClock clock_;
  RenderScratch scratch_;
  std::vector<std::unique_ptr<Ostrel::AnimationSprite>> blocks_;
};

}  // namespace Testing
