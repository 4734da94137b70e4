// The tutorial as the game screen runs it, headless: entering a level puts up its window and
// helpers and waits for fire (or does not wait at all), fire goes through the pages, and leaving
// the screen mid-tutorial leaves nothing behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "engine/render/TextureSprite.h"
#include "game/GameStateFixture.h"
#include "game/InputBindings.h"
#include "game/PlayerProfile.h"

namespace {

constexpr int kFire = 32;

class TutorialInGameTest : public Testing::GameStateFixture {
 protected:
  void SetUp() override {
    GameStateFixture::SetUp();
    scratch_.Texture("PD_LEVEL_BLOCKS_ANIMATED", 256, 256, 0xFF00FFFF);
    scratch_.Sheet("PD_LEVEL_BLOCKS_ANIMATED",
                   "ID_LVL_WALL_STEEL 0 0 64 64\n"
                   "ID_LVL_GOAL_LEFT 64 0 64 64\n"
                   "ID_LVL_GOAL_VERTICAL 128 0 64 64\n"
                   "ID_LVL_GOAL_PLUNGER 192 0 37 64\n");
    scratch_.Texture("PD_OP_WINDOW_01", 64, 64, 0x40404080);
    scratch_.Texture("PD_HELPERS", 128, 64, 0xFF0000FF);
    scratch_.Sheet("PD_HELPERS", "ID_HELPER_TARGET 0 0 64 64\nID_HELPER_ARROW 64 0 64 48\n");
    scratch_.Texture("PD_Heading_Font", 1024, 16, 0xFFFFFFFF);
    scratch_.Font("PD_Heading_Font", Testing::MakeFixedGlyphFile(L" PRESFI", 10, 16));
    ResetPlayerConfig();
    BindGameInput(&input_);
    g_TutorialSecondPage = 0;
  }

  void TearDown() override {
    if (entered_) game_->Leave();
    if (window_) Ostrel::TextureManager::ReleaseTexture(window_);
    g_TutorialSecondPage = 0;
    GameStateFixture::TearDown();
  }

  // A floor under columns 0-4, a left goal in (2, 1) and a vertical goal in (4, 1).
  void Enter(int level) {
    std::string text;
    for (int col = 0; col <= 4; ++col) text += "BLOCK " + std::to_string(col) + " 0 ID_LVL_WALL_STEEL\n";
    text += "BLOCK 2 1 ID_LVL_GOAL_LEFT\nBLOCK 4 1 ID_LVL_GOAL_VERTICAL\n";
    char name[32];
    std::snprintf(name, sizeof name, "data/levels/level%02d.lvl", level);
    scratch_.Dir().Write(name, text);
    g_CurrentLevel = level;
    game_ = std::make_unique<GameState>();
    game_->Enter();
    entered_ = true;
    ASSERT_TRUE(game_->IsLevelLoaded());
  }

  void Frame() {
    game_->HandleInput(&input_);
    clock_.Advance(16);
    game_->Update(16.0);
    input_.GetKeyboard()->EndFrame();
  }
  void Fire() {
    input_.GetKeyboard()->KeyDown(kFire);
    Frame();
    input_.GetKeyboard()->KeyUp(kFire);
    Frame();
  }

  int Count(const std::string& namePrefix, const wchar_t* helper = nullptr) {
    int count = 0;
    for (Ostrel::SpriteBase* sprite : game_->GetScene()->GetSprites()) {
      if (helper) {
        auto* shown = dynamic_cast<Ostrel::TextureSprite*>(sprite);
        count += shown && shown->GetSpriteDef().name == helper;
      } else {
        count += sprite->GetName().rfind(namePrefix, 0) == 0;
      }
    }
    return count;
  }
  int Windows() { return Count("tutorial_window"); }
  int Targets() { return Count("", L"ID_HELPER_TARGET"); }
  int Arrows() { return Count("", L"ID_HELPER_ARROW"); }

  Ostrel::TextureRecord* WindowTexture() {
    if (!window_) {
      Ostrel::TextureParams params;
      window_ = Ostrel::TextureManager::GetInstance()->RequestTexture(L"PD_OP_WINDOW_01", params, nullptr);
    }
    return window_;
  }

  Ostrel::InputManager input_{nullptr, false};
  Ostrel::TextureRecord* window_ = nullptr;
  bool entered_ = false;
};

TEST_F(TutorialInGameTest, ATutorialLevelWaitsForFireUntilItsLastPage) {
  const struct {
    int level;
    int fires;
    bool helpers;
  } cases[] = {{1, 2, true}, {2, 2, true}, {3, 1, true}, {8, 1, true}, {25, 1, false}, {41, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Enter(c.level);
    EXPECT_EQ(game_->GetPhase(), GamePhase::WaitingForFire);
    EXPECT_EQ(Windows(), 1);
    EXPECT_EQ(Targets(), c.helpers ? 2 : 0);
    EXPECT_EQ(Arrows(), c.helpers ? 2 : 0);

    // Nothing runs while the window is up: the clock stands and no block comes.
    const double timeLeft = game_->GetTimeLeft();
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(game_->GetPhase(), GamePhase::WaitingForFire);
    EXPECT_EQ(game_->GetTimeLeft(), timeLeft);

    for (int fire = 1; fire < c.fires; ++fire) {
      Fire();
      EXPECT_EQ(game_->GetPhase(), GamePhase::WaitingForFire) << "fire " << fire << " shows the next page";
      EXPECT_EQ(Windows(), 1);
    }
    Fire();
    EXPECT_EQ(game_->GetPhase(), GamePhase::Playing);
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(g_TutorialSecondPage, 0);
    EXPECT_EQ(Targets(), c.helpers ? 2 : 0) << "the helpers stay with the level";
    game_->Leave();
    entered_ = false;
  }
}

TEST_F(TutorialInGameTest, ALevelWithoutAPageWaitsForNothing) {
  for (int level : {9, 10, 24, 26, 40, 42, 48}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Enter(level);
    EXPECT_EQ(game_->GetPhase(), GamePhase::Intro);
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(Targets(), 0);
    EXPECT_EQ(g_TutorialSecondPage, 0);
    game_->Leave();
    entered_ = false;
  }
}

TEST_F(TutorialInGameTest, TheWindowsTextureGoesWhenTheTutorialEnds) {
  Ostrel::TextureManager* manager = Ostrel::TextureManager::GetInstance();
  Enter(2);
  manager->ProcessUploads();
  Fire();  // the second page: the window stays
  manager->ProcessUploads();
  const int uploads = scratch_.Uploads();
  Fire();
  ASSERT_EQ(game_->GetPhase(), GamePhase::Playing);
  manager->ProcessUploads();

  // Asked for again (as a menu window does), the window's image is uploaded anew; the level's
  // own sheet, still held, was not touched.
  WindowTexture();
  Ostrel::TextureParams params;
  Ostrel::TextureRecord* blocks = manager->RequestTexture(L"PD_LEVEL_BLOCKS_ANIMATED", params, nullptr);
  ASSERT_NE(blocks, nullptr);
  EXPECT_NE(blocks->glName, 0u);
  manager->ProcessUploads();
  EXPECT_EQ(scratch_.Uploads(), uploads + 1);
  Ostrel::TextureManager::ReleaseTexture(blocks);
}

TEST_F(TutorialInGameTest, LeavingMidTutorialLeavesNothingBehind) {
  const int refs = WindowTexture()->refCount;
  Enter(2);
  Fire();  // the second page is up
  ASSERT_EQ(Windows(), 1);
  EXPECT_GT(WindowTexture()->refCount, refs);
  game_->Leave();
  entered_ = false;
  EXPECT_TRUE(game_->GetScene()->GetSprites().empty());
  EXPECT_EQ(WindowTexture()->refCount, refs);
  // The uploads the window asked for run after its sprites are gone (ASan would catch a stale
  // receiver), and stray fires on the left screen do nothing.
  Ostrel::TextureManager::GetInstance()->ProcessUploads();
  Fire();
  EXPECT_TRUE(game_->GetScene()->GetSprites().empty());

  // The page flag is all that stays: the level 2 window opens again at the page it was left on,
  // and one fire ends it.
  EXPECT_EQ(g_TutorialSecondPage, 1);
  game_->Enter();
  entered_ = true;
  EXPECT_EQ(Windows(), 1);
  Fire();
  EXPECT_EQ(game_->GetPhase(), GamePhase::Playing);
  EXPECT_EQ(g_TutorialSecondPage, 0);
}

}  // namespace
