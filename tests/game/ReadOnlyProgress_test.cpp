// An installed game, whose data folder cannot be written: a won level's unlock is saved in the
// player's own folder and is there after a restart.
#include <gtest/gtest.h>

#include <string>

#include "game/GameStateScreenFixture.h"
#include "game/HighscoreTable.h"
#include "game/PlayerProfile.h"
#include "tests/game/PlayerFileFixture.h"

namespace {

using Testing::kFire;

class ReadOnlyProgressTest : public Testing::GameStateScreenFixture {
 protected:
  void TearDown() override {
    GameStateScreenFixture::TearDown();
    HighscoreTable::DestroyInstance();
  }
};

TEST_F(ReadOnlyProgressTest, AWinInAReadOnlyDataFolderOutlastsARestart) {
  WriteLevel(15, "TIME 100\n");
  WriteLevel(16, "TIME 90\n");
  const std::string own = scratch_.Dir().Path() + "/share";
  Testing::EnvVar data("XDG_DATA_HOME", own);
  Testing::ReadOnlyFolder readOnly("data");
  if (!readOnly.Holds()) GTEST_SKIP() << "data/ stays writable here";

  // The program starts, a level is won and "fire" leads on.
  LoadPlayerConfig();
  HighscoreTable::GetInstance()->Load();
  Enter(15);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  GameStateTestAccess::SetTimeLeft(*game_, 80000.0);
  game_->OnLevelWon();
  for (int i = 0; i < 2000 && game_->GetTimeLeft() > 0.0; ++i) Frame();
  Frames(2);
  Tap(kFire);
  ASSERT_EQ(g_CurrentLevel, 16);
  ASSERT_EQ(g_LevelUnlocked[15], 1);

  // The program starts again.
  ResetPlayerConfig();
  ASSERT_EQ(g_LevelUnlocked[15], 0);
  LoadPlayerConfig();
  EXPECT_EQ(g_LevelUnlocked[14], 1);  // started
  EXPECT_EQ(g_LevelUnlocked[15], 1);  // unlocked by the win
  EXPECT_EQ(g_LevelStars[14], 3);
  EXPECT_FALSE(Testing::FileExists("data/profile.cfg"));
  EXPECT_TRUE(Testing::FileExists(own + "/plonkety-dobs/profile.cfg"));
}

}  // namespace
