// The game screen as a whole, headless: entering a level, the phases, the timer, winning and
// losing, a level that cannot be loaded, and the pause.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/core/KernelEvent.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/ui/ComponentBase.h"
#include "engine/ui/UIManager.h"
#include "game/GameStateScreenFixture.h"
#include "game/InputBindings.h"
#include "game/PlayerProfile.h"
#include "support/LogCapture.h"

using Testing::CellFloorY;
using Testing::CellLeftX;

namespace {

using Testing::kBack;
using Testing::kFire;

class GameStateScreenTest : public Testing::GameStateScreenFixture {};

TEST_F(GameStateScreenTest, EnteringALevelBuildsItAndStartsTheIntro) {
  WriteLevel(13, "TIME 65\nSPAWN 7 2\n");
  g_CarriedScore = 500;
  Enter(13);
  ASSERT_TRUE(game_->IsLevelLoaded());
  EXPECT_EQ(game_->GetPendingEvent(), nullptr);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Intro);
  EXPECT_DOUBLE_EQ(game_->GetIntroTimer(), 3000.0);
  EXPECT_DOUBLE_EQ(game_->GetLevelTime(), 65000.0);
  EXPECT_DOUBLE_EQ(game_->GetTimeLeft(), 65000.0);
  EXPECT_EQ(g_LevelUnlocked[12], 1);
  EXPECT_EQ(game_->GetPlayer()->GetScore(), 500);
  EXPECT_FLOAT_EQ(game_->GetPlayer()->x, CellLeftX(7) + 32.0f);
  EXPECT_FLOAT_EQ(game_->GetPlayer()->y, CellFloorY(2));

  // Columns with a fixed tile in any row get no random blocks; trapdoors do not count.
  std::vector<int32_t> expected;
  for (int col = 5; col < 20; ++col) {
    if (col != 15) expected.push_back(col);
  }
  EXPECT_EQ(game_->GetSpawnColumns(), expected);
  for (int col = 5; col < 20; ++col) {
    const GridCell& cell = CellAt(col, 0);
    EXPECT_EQ(cell.type, TRAPDOOR) << col;
    EXPECT_TRUE(cell.Has(CELL_SOLID) && cell.Has(CELL_FIXED)) << col;
    EXPECT_FALSE(cell.Has(CELL_MOVABLE) || cell.Has(CELL_PUSHABLE) || cell.Has(CELL_BOUNCY)) << col;
  }
  EXPECT_NE(CellAt(0, 0).type, TRAPDOOR);

  // The intro ends after 3000 ms; random blocks then come every 2000 ms.
  Frames(187);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Intro);
  Frames(1);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Playing);
  int blocks = 0;
  Frames(126);
  for (const GridCell& cell : g_BlockGrid) blocks += cell.sprite && cell.Has(CELL_MOVABLE);
  EXPECT_EQ(blocks, 1);
}

TEST_F(GameStateScreenTest, CarriedScoreIsNotAddedAtTheCap) {
  WriteLevel(1, "");
  g_CarriedScore = 9999999;
  Enter(1);
  ASSERT_EQ(game_->GetPlayer()->GetScore(), 9999999);
  game_->Leave();
  g_CarriedScore = 20;
  game_->Enter();
  EXPECT_EQ(game_->GetPlayer()->GetScore(), 20);
}

TEST_F(GameStateScreenTest, FireSkipsTheIntroInTwoPresses) {
  WriteLevel(9, "");
  Enter(9);
  Tap(kFire);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Intro);
  EXPECT_NEAR(game_->GetIntroTimer(), 1500.0 - 2 * 16.0, 1e-9);
  Tap(kFire);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Playing);
}

// A level with a tutorial window waits for "fire" instead of running the intro.
TEST_F(GameStateScreenTest, TutorialWindowWaitsForFire) {
  WriteLevel(3, "");
  Enter(3);
  ASSERT_EQ(game_->GetPhase(), GamePhase::WaitingForFire);
  Frames(300);
  EXPECT_EQ(game_->GetPhase(), GamePhase::WaitingForFire);
  EXPECT_DOUBLE_EQ(game_->GetTimeLeft(), 120000.0);
  Tap(kFire);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Playing);
}

// A level that cannot be read is reported and the screen hands over to the level selection
// instead of running on with half a level.
TEST_F(GameStateScreenTest, ALevelThatFailsToLoadLeavesTheScreen) {
  Testing::LogCapture log;
  Enter(7);
  EXPECT_TRUE(log.Contains(Testing::ErrorLine("Unable to load level 'level07'")));
  EXPECT_TRUE(log.Contains("Unable to load level!"));
  EXPECT_FALSE(game_->IsLevelLoaded());
  EXPECT_EQ(PendingScreen(), L"selectlevel");
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  Press(kFire);
  Frames(300);
  for (const GridCell& cell : g_BlockGrid) EXPECT_EQ(cell.sprite, nullptr);
  EXPECT_EQ(PendingScreen(), L"selectlevel");
}

TEST_F(GameStateScreenTest, TimerTextAndTheEndOfTime) {
  WriteLevel(1, "TIME 120\n");
  Enter(1);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  struct Case {
    double left;
    const wchar_t* text;
  };
  const Case cases[] = {{120000.0 + 16.0, L"2:00"},
                        {120000.0, L"1:59"},
                        {65500.0 + 16.0, L"1:05"},
                        {400.0 + 16.0, L"0:00"},
                        {600000.0 + 16.0, L"10:00"}};
  for (const Case& c : cases) {
    GameStateTestAccess::SetTimeLeft(*game_, c.left);
    game_->UpdateTimer(16.0);
    EXPECT_EQ(TimeText(), c.text);
  }
  GameStateTestAccess::SetTimeLeft(*game_, 10.0);
  const int score = game_->GetPlayer()->GetScore();
  game_->UpdateTimer(16.0);
  EXPECT_EQ(game_->GetPhase(), GamePhase::GameOver);
  EXPECT_DOUBLE_EQ(game_->GetTimeLeft(), 0.0);
  EXPECT_EQ(game_->GetPlayer()->GetScore(), score - 256);
}

TEST_F(GameStateScreenTest, TheEndOfTimeOpensTheTrapdoorsAndFireLeaves) {
  WriteLevel(1, "TIME 1\n");
  Enter(1);
  EXPECT_DOUBLE_EQ(game_->GetTimeLeft(), 1000.0);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  Frames(62);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Playing);
  Frame();
  EXPECT_EQ(game_->GetPhase(), GamePhase::GameOver);
  // The trapdoors open: no longer solid, no sprite in the grid.
  EXPECT_FALSE(CellAt(10, 0).Has(CELL_SOLID));
  EXPECT_EQ(CellAt(10, 0).sprite, nullptr);
  // "fire" hands over to the level selection (no row of the table for -256): the score is not
  // carried into the next game.
  Frames(2);
  Tap(kFire);
  EXPECT_EQ(PendingScreen(), L"selectlevel");
  EXPECT_EQ(g_CarriedScore, 0);
}

TEST_F(GameStateScreenTest, WinningCountsTheBonusAndGoesToTheNextLevel) {
  WriteLevel(15, "TIME 100\n");
  WriteLevel(16, "TIME 90\n");
  Enter(15);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  GameStateTestAccess::SetTimeLeft(*game_, 25300.0);
  game_->OnLevelWon();
  EXPECT_EQ(game_->GetPhase(), GamePhase::Won);
  EXPECT_EQ(game_->GetPlayer()->GetScore(), 1000);
  EXPECT_EQ(g_LevelStars[14], 1);  // 25.3 % of the time left
  EXPECT_NE(game_->GetUI()->FindComponent("stars"), nullptr);

  // A second plunger move, or one finishing after the end, wins nothing more.
  game_->OnLevelWon();
  EXPECT_EQ(game_->GetPlayer()->GetScore(), 1000);

  // One bonus step per 200 ms: 10 points per whole 10 s, then the remaining seconds.
  Frames(13);
  EXPECT_DOUBLE_EQ(game_->GetTimeLeft(), 15300.0);
  Tap(kFire);  // before the bonus is counted: nothing
  EXPECT_EQ(game_->GetPendingEvent(), nullptr);
  Frames(60);
  EXPECT_DOUBLE_EQ(game_->GetTimeLeft(), 0.0);
  EXPECT_EQ(game_->GetPlayer()->GetScore(), 1000 + 10 + 10 + 5);

  Frames(2);
  Tap(kFire);
  EXPECT_EQ(g_CurrentLevel, 16);
  EXPECT_EQ(g_LevelUnlocked[15], 1);
  EXPECT_EQ(g_CarriedScore, 1025);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Intro);
  EXPECT_DOUBLE_EQ(game_->GetTimeLeft(), 90000.0);
  EXPECT_EQ(game_->GetPlayer()->GetScore(), 1025);  // the restart keeps the points
  EXPECT_EQ(game_->GetUI()->FindComponent("stars"), nullptr);
}

TEST_F(GameStateScreenTest, WinningTheLastLevelGoesToTheEnd) {
  WriteLevel(48, "");
  Enter(48);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  GameStateTestAccess::SetTimeLeft(*game_, 100.0);
  game_->OnLevelWon();
  Frames(20);
  Tap(kFire);
  EXPECT_EQ(PendingScreen(), L"game_complete");
  EXPECT_EQ(g_CurrentLevel, 48);
}

TEST_F(GameStateScreenTest, LevelWonAfterTheTimeRanOutChangesNothing) {
  WriteLevel(1, "");
  Enter(1);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  GameStateTestAccess::SetTimeLeft(*game_, 1.0);
  Frame();
  ASSERT_EQ(game_->GetPhase(), GamePhase::GameOver);
  game_->OnLevelWon();
  EXPECT_EQ(game_->GetPhase(), GamePhase::GameOver);
  EXPECT_EQ(game_->GetPlayer()->GetScore(), -256);
}

TEST_F(GameStateScreenTest, PausePassesNoTimeButTheGridTimersRun) {
  WriteLevel(1, "");
  Enter(1);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  game_->SpawnBlock(true, 10, 14, false);
  Ostrel::AnimationSprite* falling = CellAt(10, 14).sprite;
  Place(12, 5, BLUE, CELL_SOLID | CELL_MOVABLE | CELL_ACTIVATED | CELL_CHAIN_VISITED)->velocityY = 0.0f;
  CellAt(12, 5).time = clock_.Now();
  Tile(12, 4);
  Tap(kBack);
  ASSERT_EQ(game_->GetPhase(), GamePhase::Paused);
  const float y = falling->y;
  const double left = game_->GetTimeLeft();
  Frames(100);
  EXPECT_FLOAT_EQ(falling->y, y);
  EXPECT_DOUBLE_EQ(game_->GetTimeLeft(), left);
  EXPECT_EQ(CellAt(12, 5).sprite, nullptr);  // vanished on the tick clock
  Tap(kBack);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Playing);
  EXPECT_EQ(game_->GetPauseItem(), -1);
  Frame();
  EXPECT_LT(falling->y, y);
}

// Left wins over right; releasing one move key while the other is held stops the player and,
// in the same frame, the held key starts the run again.
TEST_F(GameStateScreenTest, MoveKeys) {
  constexpr int kLeft = 37;
  constexpr int kRight = 39;
  WriteLevel(1, "SPAWN 10 1\n");
  Enter(1);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  Player* player = game_->GetPlayer();
  struct Step {
    const char* what;
    int down;  // key going down this frame, or 0
    int up;    // key going up this frame, or 0
    bool running;
    bool facingLeft;
  };
  const Step steps[] = {
      {"left held", kLeft, 0, true, true},
      {"both held: left wins", kRight, 0, true, true},
      {"left released, right held", 0, kLeft, true, false},
      {"right released", 0, kRight, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.down) input_.GetKeyboard()->KeyDown(step.down);
    if (step.up) input_.GetKeyboard()->KeyUp(step.up);
    game_->HandleInput(&input_);
    input_.GetKeyboard()->EndFrame();
    EXPECT_EQ(player->HasFlag(Player::kRunning), step.running);
    EXPECT_EQ(player->HasFlag(Player::kFacingLeft), step.facingLeft);
  }
}

// A block thrown above the top row keeps its record in the grid until it comes back down.
TEST_F(GameStateScreenTest, BlockAboveTheFieldWritesNoCellOutsideIt) {
  WriteLevel(1, "");
  Enter(1);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  // Row 15 of column 12 would be the cell of column 13, row 0 in the flat array.
  const GridCell before = CellAt(13, 0);
  Ostrel::AnimationSprite* s =
      Place(12, 14, STANDARD, CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE | CELL_BOUNCING);
  s->velocityY = 0.5f;
  for (int i = 0; i < 30; ++i) GameStateTestAccess::GridFrame(*game_, 16.0);
  EXPECT_GT(s->y, 512.0f);
  EXPECT_EQ(CellAt(12, 14).sprite, s);
  EXPECT_EQ(CellAt(13, 0).sprite, before.sprite);
  EXPECT_EQ(CellAt(13, 0).type, TRAPDOOR);
  EXPECT_EQ(CellAt(13, 0).flags, before.flags);
  for (int i = 0; i < 400; ++i) GameStateTestAccess::GridFrame(*game_, 16.0);
  EXPECT_FLOAT_EQ(s->velocityY, 0.0f);
  EXPECT_EQ(CellAt(12, 1).sprite, s);  // down onto the trapdoor of column 12
}

// Parallax layers come from the first two records only, each direction word read without regard
// to case; any other word leaves the layer still.
TEST_F(GameStateScreenTest, ParallaxLayersFromTheLevelsRecords) {
  struct Case {
    const char* what;
    const char* records;
    bool layers;
    int32_t direction1, direction2;
    float speed1, speed2;
  };
  using S = Ostrel::ScrollingSprite;
  const Case cases[] = {
      {"none", "", false, 0, 0, 0.0f, 0.0f},
      {"one record gives none", "PARALLAX PD_SKY left 3\n", false, 0, 0, 0.0f, 0.0f},
      {"up and down", "PARALLAX PD_SKY UP 3\nPARALLAX PD_HILLS down 5\n", true, S::kUp, S::kDown, 3.0f, 5.0f},
      {"left and right, a third unused",
       "PARALLAX PD_SKY Left 2\nPARALLAX PD_HILLS rIGHT 4\nPARALLAX PD_X up 9\n", true, S::kLeft, S::kRight,
       2.0f, 4.0f},
      {"another word stays still", "PARALLAX PD_SKY sideways 3\nPARALLAX PD_HILLS up 1\n", true, -1, S::kUp,
       0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLevel(11, c.records);
    Enter(11);
    S* first = GameStateTestAccess::Parallax(*game_, 1);
    S* second = GameStateTestAccess::Parallax(*game_, 2);
    ASSERT_EQ(first != nullptr, c.layers);
    ASSERT_EQ(second != nullptr, c.layers);
    if (c.layers) {
      for (auto [layer, direction, speed, z] : {std::tuple{first, c.direction1, c.speed1, 1.0f},
                                                std::tuple{second, c.direction2, c.speed2, 2.0f}}) {
        if (direction >= 0) {
          EXPECT_EQ(layer->direction, direction);
        }
        EXPECT_FLOAT_EQ(layer->speed, speed);
        EXPECT_FLOAT_EQ(layer->GetStoredPosition().x, -640.0f);
        EXPECT_FLOAT_EQ(layer->GetStoredPosition().y, 640.0f);
        EXPECT_FLOAT_EQ(layer->GetStoredPosition().z, z);
        ASSERT_NE(layer->GetTile1(), nullptr);
        EXPECT_FLOAT_EQ(layer->GetTile1()->GetWidth(), 1280.0f);
      }
    }
    game_->Leave();
    entered_ = false;
  }
}

// The screen's action wiring: bum-break wins over kick, jump and fire act while held, and
// releasing fire ends the fart.
TEST_F(GameStateScreenTest, HeldActionsReachThePlayer) {
  constexpr int kDown = 40;
  constexpr int kCtrl = 17;
  constexpr int kUp = 38;
  WriteLevel(1, "SPAWN 10 2\n");
  Enter(1);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  Player* player = game_->GetPlayer();
  Place(10, 1);
  Place(11, 1);
  Place(11, 2);
  Frame();
  ASSERT_TRUE(player->HasFlag(Player::kOnGround));
  Press(kDown);
  Press(kCtrl);
  Frame();
  EXPECT_EQ(CellAt(10, 1).sprite, nullptr);  // the block below went
  EXPECT_NE(CellAt(11, 2).sprite, nullptr);  // the one in front did not
  Release(kDown);
  Release(kCtrl);
  Frames(40);

  MovePlayer(10, 1);  // on the trapdoor under the broken block
  Frames(2);
  ASSERT_TRUE(player->HasFlag(Player::kOnGround));
  Press(kUp);
  game_->HandleInput(&input_);
  EXPECT_GT(player->velocityY, 0.0f);
  Release(kUp);
  Frames(60);

  GridCell fart;
  fart.type = FART;
  player->ApplyPickup(fart);
  Press(kFire);
  Frame();
  EXPECT_TRUE(player->HasFlag(Player::kFarting));
  Release(kFire);
  Frame();
  EXPECT_FALSE(player->HasFlag(Player::kFarting));
}

// Every 10 s of play the furnaces restart; the next time comes after 5 to 10 s.
TEST_F(GameStateScreenTest, TheFurnaceTimer) {
  WriteLevel(1, "");
  Enter(1);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  Ostrel::AnimationSprite* furnace = Tile(7, 5, FURNACE);
  GameStateTestAccess::SetFurnaceTimer(*game_, 10000.0 - 16.0);
  Frame();
  EXPECT_FALSE(furnace->IsPlaying());
  nextRandom_ = 0x7FFF;
  Frame();
  EXPECT_TRUE(furnace->IsPlaying());
  EXPECT_DOUBLE_EQ(GameStateTestAccess::GetFurnaceTimer(*game_), 5000.0);
  furnace->Stop();
  nextRandom_ = 0;
  GameStateTestAccess::SetFurnaceTimer(*game_, 10000.0 - 8.0);
  Frame();
  EXPECT_TRUE(furnace->IsPlaying());
  EXPECT_DOUBLE_EQ(GameStateTestAccess::GetFurnaceTimer(*game_), 0.0);
}

TEST(GameStateRules, StarRatingAndLevelNames) {
  EXPECT_EQ(StarRating(70000.0, 100000.0), 3);
  EXPECT_EQ(StarRating(69900.0, 100000.0), 2);
  EXPECT_EQ(StarRating(30000.0, 100000.0), 2);
  EXPECT_EQ(StarRating(29900.0, 100000.0), 1);
  EXPECT_EQ(StarRating(0.0, 0.0), 1);
  EXPECT_EQ(LevelName(7), L"level07");
  EXPECT_EQ(LevelName(48), L"level48");
}

}  // namespace
