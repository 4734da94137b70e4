#pragma once

// A headless game screen: loose sheets in a scratch data folder (textures as records, no GL), the
// tick clock and the random source held by the test, the grid emptied around each test, and a
// player standing out of the way unless the test moves it.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/AnimationSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/util/Random.h"
#include "game/BlockGrid.h"
#include "game/GameGlobals.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "game/SoundBank.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

// Reaches the screen's private state for tests.
class GameStateTestAccess {
 public:
  static void SetPlayer(GameState& game, std::unique_ptr<Player> player) { game.player = std::move(player); }
  static void SetPhase(GameState& game, GamePhase phase) { game.phase = phase; }
  static void SetTimeLeft(GameState& game, double ms) { game.timeLeft = ms; }
  static void SetLevelTime(GameState& game, double ms) { game.levelTime = ms; }
  static void SetSpawnColumns(GameState& game, std::vector<int32_t> columns) {
    game.spawnColumns = std::move(columns);
  }
  static void SetLevelLoaded(GameState& game, bool loaded) { game.levelLoaded_ = loaded; }
  static void SetReincarnation(GameState& game, bool pending, bool active, int32_t row) {
    game.reincarnationPending = pending;
    game.reincarnationActive = active;
    game.reincarnationRow = row;
  }
  static void SetLastShownSecond(GameState& game, int32_t second) { game.lastShownSecond_ = second; }
  static Ostrel::ScrollingSprite* Parallax(GameState& game, int layer) {
    return layer == 1 ? game.parallax1.get() : game.parallax2.get();
  }
  static double GetFurnaceTimer(const GameState& game) { return game.furnaceTimer; }
  static void SetFurnaceTimer(GameState& game, double ms) { game.furnaceTimer = ms; }
  // One pass of the grid as Update runs it: the sprites move by dt, then the rules.
  static void GridFrame(GameState& game, double ms) {
    game.frameMs_ = ms;
    game.GetScene()->Update(ms);
    game.UpdateGrid();
  }
};

namespace Testing {

inline float CellLeftX(int col) { return static_cast<float>((col - 10) * 64); }
inline float CellFloorY(int row) { return static_cast<float>((row - 7) * 64); }

class GameStateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Texture("PD_C_PLONK_ANIMATED", 256, 256, 0xFFFFFFFF);
    scratch_.Sheet("PD_C_PLONK_ANIMATED",
                   "ANIM ID_IDLE 30 2 0 0 64 64 0 ID_IDLE\n"
                   "ANIM ID_IDLE_RIGHT 30 2 0 64 64 64 0 ID_IDLE_RIGHT\n"
                   "ANIM ID_SMILE 30 2 128 0 64 64 0 ID_SMILE\n"
                   "ANIM ID_SAD 30 2 128 64 64 64 0 ID_SAD\n");
    scratch_.Texture("PD_BLOCKS_ANIMATED", 256, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_BLOCKS_ANIMATED", "ANIM ID_BLOCK_CRACK 30 3 0 0 64 64 0 ID_BLOCK_CRACK\n");
    // The generated pickup sheet, over a plain texture.
    scratch_.Texture("PD_PICKUPS_ANIMATED", 512, 512, 0xFFFFFFFF);
    std::ifstream sheet(std::string(PD_DATA_DIR) + "/sprites/PD_PICKUPS_ANIMATED.sdt");
    std::stringstream text;
    text << sheet.rdbuf();
    scratch_.Sheet("PD_PICKUPS_ANIMATED", text.str());
    scratch_.Texture("PD_Font", 1024, 16, 0xFFFFFFFF);
    scratch_.Font("PD_Font", Testing::MakeFixedGlyphFile(L" 0123456789:-", 10, 16));
    for (const char* name : {"kick", "scaffold", "star", "fart", "reincarnation_sparks"}) {
      scratch_.Particles(name, "Texture = \"PD_PICKUPS_ANIMATED\", SpriteId = \"ID_P_HELMUT\"");
    }
    g_SelectedCharacter = 0;
    g_CurrentLevel = 1;
    g_CarriedScore = 0;
    Ostrel::SetRandomSource([this] { return nextRandom_; });
    EmptyGrid();
    game_ = std::make_unique<GameState>();
    game_->GetPickupFactory().Load();
    // Far from every block the tests place: the top-right corner.
    MovePlayer(19, 14);
  }

  void TearDown() override {
    game_.reset();
    EmptyGrid();
    Ostrel::SetRandomSource({});
  }

  Player* GetPlayer() {
    if (!game_->GetPlayer()) GameStateTestAccess::SetPlayer(*game_, std::make_unique<Player>(game_.get()));
    return game_->GetPlayer();
  }

  // The player standing centred in (col, row).
  void MovePlayer(int col, int row) {
    GetPlayer()->SetPosition({CellLeftX(col) + 32.0f, CellFloorY(row), 6.0f});
  }

  // A block sprite of the scene resting in (col, row), recorded in the grid as the rules make it.
  Ostrel::AnimationSprite* Place(int col, int row, int32_t type = STANDARD,
                                 uint16_t flags = CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE) {
    auto owned = std::make_unique<Ostrel::AnimationSprite>();
    owned->SetAnchor(0, 2);
    owned->SetSize(64.0f, 64.0f);
    owned->SetPosition({CellLeftX(col), CellFloorY(row), 5.0f});
    Ostrel::AnimationSprite* sprite =
        game_->GetScene()->AddSprite(std::move(owned), "placed" + std::to_string(placed_++));
    GridCell& cell = CellAt(col, row);
    cell.type = type;
    cell.col = col;
    cell.row = row;
    cell.cracks = 0;
    cell.flags = flags;
    cell.sprite = sprite;
    cell.time = 0.0;
    return sprite;
  }

  // A level tile: solid and fixed, never moves.
  Ostrel::AnimationSprite* Tile(int col, int row, int32_t type = STANDARD) {
    return Place(col, row, type, CELL_SOLID | CELL_FIXED);
  }
  void TileFloor() {
    for (int col = 0; col < kGridColumns; ++col) Tile(col, 0);
  }

  void Frames(int count, double ms = 16.0) {
    for (int i = 0; i < count; ++i) GameStateTestAccess::GridFrame(*game_, ms);
  }

  int Score() { return GetPlayer()->GetScore(); }

  FakeClock clock_;
  RenderScratch scratch_;
  std::unique_ptr<GameState> game_;
  int nextRandom_ = 0;
  int placed_ = 0;
};

}  // namespace Testing
