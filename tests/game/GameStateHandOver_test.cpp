// The game screen hands over to the screen it means, or to the level selection while that
// screen is not registered.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/render/CameraHolder.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateHost.h"
#include "engine/state/StateManager.h"
#include "engine/util/StringUtil.h"
#include "game/GameStateScreenFixture.h"
#include "game/HighscoreTable.h"

namespace {

class EmptyScreen : public Ostrel::StateBase {
 public:
  void Enter() override {}
  void Leave() override {}
  void HandleInput(Ostrel::InputManager*) override {}
};

// Takes the carried score in its Enter as the high-score screen does, then holds the switch
// until the test lets it go.
class TakingScreen : public Ostrel::StateBase {
 public:
  void Enter() override {
    taken = static_cast<int32_t>(g_CarriedScore);
    g_CarriedScore = 0;
    entered = true;
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Leave() override {}
  void HandleInput(Ostrel::InputManager*) override {}

  std::atomic<bool> hold{true};
  std::atomic<bool> entered{false};
  std::atomic<int32_t> taken{-1};
};

// The kernel's part of a frame: the input, and a requested screen switch.
class Host : public Ostrel::StateHost {
 public:
  explicit Host(Ostrel::InputManager* input) : input_(input) {}
  Ostrel::InputManager* GetInput() override { return input_; }
  void HandleEvent(Ostrel::KernelEvent& event) override {
    if (event.type == Ostrel::ActivateState && !event.strings.empty())
      Ostrel::StateManager::GetInstance()->ActivateState(Ostrel::ToNarrow(event.strings[0]));
  }

 private:
  Ostrel::InputManager* input_;
};

template <typename F>
bool WaitFor(F condition) {
  for (int i = 0; i < 5000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}

class GameStateHandOverTest : public Testing::GameStateScreenFixture {
 protected:
  void TearDown() override {
    GameStateScreenFixture::TearDown();
    HighscoreTable::DestroyInstance();
    Ostrel::StateManager::DestroyInstance();
    delete Ostrel::g_CurrentCamera;
    Ostrel::g_CurrentCamera = nullptr;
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

// The same through the state manager: the high-score screen is entered on the worker while the
// game screen still gets the frames and "fire" is mashed.
TEST_F(GameStateHandOverTest, TheScoreCrossesTheWorkerOnce) {
  WriteLevel(15, "TIME 100\n");
  HighscoreTable* table = HighscoreTable::GetInstance();
  table->Load();
  for (size_t i = 0; i < table->GetEntries().size(); ++i) table->Insert(0, "row", 100);
  g_CarriedScore = 700;
  g_CurrentLevel = 15;
  Ostrel::StateManager* manager = Ostrel::StateManager::GetInstance();
  auto ownedGame = std::make_unique<GameState>();
  GameState* game = ownedGame.get();
  manager->RegisterState("game", std::move(ownedGame));
  Register("selectlevel");
  auto ownedTaker = std::make_unique<TakingScreen>();
  TakingScreen* highscore = ownedTaker.get();
  manager->RegisterState("highscore", std::move(ownedTaker));
  Host host(&input_);
  manager->ActivateState("game");
  ASSERT_TRUE(WaitFor([&] { return !manager->IsSwitchPending(); }));
  ASSERT_EQ(manager->GetCurrent(), game);

  game->GetPlayer()->AddScore(1300);
  GameStateTestAccess::SetPhase(*game, GamePhase::Playing);
  GameStateTestAccess::SetTimeLeft(*game, 1.0);
  auto frame = [&] {
    manager->Frame(nullptr, &host, 16.0);
    input_.GetKeyboard()->EndFrame();
  };
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_EQ(game->GetPhase(), GamePhase::GameOver);
  Press(Testing::kFire);
  frame();
  ASSERT_TRUE(WaitFor([&] { return highscore->entered.load(); }));
  for (int i = 0; i < 10; ++i) {
    Release(Testing::kFire);
    frame();
    Press(Testing::kFire);
    frame();
  }
  highscore->hold = false;
  ASSERT_TRUE(WaitFor([&] { return !manager->IsSwitchPending(); }));
  EXPECT_EQ(manager->GetCurrent(), highscore);
  EXPECT_EQ(highscore->taken, 2000 - 256);
  EXPECT_EQ(g_CarriedScore, 0);
}

}  // namespace
