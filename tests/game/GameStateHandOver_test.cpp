// The game screen hands over to the screen it means, or to the level selection while that
// screen is not registered.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/state/StateBase.h"
#include "engine/state/StateManager.h"
#include "game/GameStateScreenFixture.h"
#include "game/HighscoreTable.h"

namespace {

class EmptyScreen : public Ostrel::StateBase {
 public:
  void Enter() override {}
  void Leave() override {}
  void HandleInput(Ostrel::InputManager*) override {}
};

class GameStateHandOverTest : public Testing::GameStateScreenFixture {
 protected:
  void TearDown() override {
    GameStateScreenFixture::TearDown();
    HighscoreTable::DestroyInstance();
    Ostrel::StateManager::DestroyInstance();
  }
  void Register(const char* name) {
    Ostrel::StateManager::GetInstance()->RegisterState(name, std::make_unique<EmptyScreen>());
  }
  // Loses level 15 with a score that enters the table (every row holds 100).
  void LoseWithAHighScore() {
    HighscoreTable* table = HighscoreTable::GetInstance();
    table->Load();
    for (size_t i = 0; i < table->GetEntries().size(); ++i) table->Insert(0, "row", 100);
    g_CarriedScore = 700;
    Enter(15);
    game_->GetPlayer()->AddScore(1300);
    GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
    GameStateTestAccess::SetTimeLeft(*game_, 1.0);
    Frames(3);
    Tap(Testing::kFire);
  }
};

TEST_F(GameStateHandOverTest, AMissingScreenGivesWayToTheLevelSelection) {
  WriteLevel(15, "TIME 100\n");
  Register("selectlevel");
  LoseWithAHighScore();
  EXPECT_EQ(PendingScreen(), L"selectlevel");
  // The level selection records nothing: the score is not carried into the next game.
  EXPECT_EQ(g_CarriedScore, 0);
}

TEST_F(GameStateHandOverTest, AScreenThatExistsIsTheOneShown) {
  WriteLevel(15, "TIME 100\n");
  Register("selectlevel");
  Register("highscore");
  LoseWithAHighScore();
  EXPECT_EQ(PendingScreen(), L"highscore");
  EXPECT_EQ(g_CarriedScore, 2000 - 256);
}

// The next screen's Enter runs on the worker while this screen still gets frames: "fire" mashed
// through the switch must not write the score again after the high-score screen has taken and
// cleared it, nor ask for a second switch.
TEST_F(GameStateHandOverTest, FireMashedThroughTheSwitchCarriesTheScoreOnce) {
  WriteLevel(15, "TIME 100\n");
  Register("selectlevel");
  Register("highscore");
  LoseWithAHighScore();
  ASSERT_EQ(PendingScreen(), L"highscore");
  game_->TakePendingEvent();  // the kernel starts the switch
  // The high-score screen's Enter reads the score and clears it.
  const int32_t taken = g_CarriedScore;
  g_CarriedScore = 0;
  EXPECT_EQ(taken, 2000 - 256);
  for (int i = 0; i < 5; ++i) Tap(Testing::kFire);
  EXPECT_EQ(g_CarriedScore, 0);
  EXPECT_EQ(game_->GetPendingEvent(), nullptr);

  // The next game from the menus starts at 0.
  game_->Leave();
  game_->Enter();
  EXPECT_EQ(game_->GetPlayer()->GetScore(), 0);
}

}  // namespace
