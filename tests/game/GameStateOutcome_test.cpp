// How a level ends: the star rating and its display, the unlock and the saved profile, the
// score carried on or cleared when the game hands over to the menus, and outcome callbacks that
// arrive when the level is no longer in play.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/ImageComponent.h"
#include "game/DobsLabelComponent.h"
#include "game/GameStateScreenFixture.h"
#include "game/HighscoreTable.h"
#include "game/SoundId.h"

namespace {

using Testing::CellFloorY;
using Testing::CellLeftX;
using Testing::kFire;

class GameStateOutcomeTest : public Testing::GameStateScreenFixture {
 protected:
  void TearDown() override {
    GameStateScreenFixture::TearDown();
    HighscoreTable::DestroyInstance();
  }
  void Play() { GameStateTestAccess::SetPhase(*game_, GamePhase::Playing); }
  // Wins with this much of the level's time left, then counts the bonus.
  void WinWith(double left) {
    Play();
    GameStateTestAccess::SetTimeLeft(*game_, left);
    game_->OnLevelWon();
    for (int i = 0; i < 2000 && game_->GetTimeLeft() > 0.0; ++i) Frame();
    Frames(2);
  }
  bool Showing(const char* notice) {
    auto* label = dynamic_cast<DobsLabelComponent*>(game_->GetUI()->FindComponent(notice));
    return label && label->IsShowing();
  }
  size_t StarsShown() {
    size_t n = 0;
    for (size_t i = 0; i < game_->GetUI()->GetCount(); ++i)
      if (game_->GetUI()->GetAt(i)->GetSprite()->GetName() == "stars") ++n;
    return n;
  }
};

TEST(GameStateOutcomeRules, StarRatingBounds) {
  struct Case {
    double left;
    int32_t stars;
  };
  const Case cases[] = {{100000.0, 3}, {70000.0, 3}, {69900.0, 2}, {30000.0, 2}, {29900.0, 1}, {0.0, 1}};
  for (const Case& c : cases) EXPECT_EQ(StarRating(c.left, 100000.0), c.stars) << c.left;
  EXPECT_EQ(StarRating(5000.0, 0.0), 1);  // no time at all: no division
}

// Each rating is stored and shown: the display repeats the star as often as the rating.
TEST_F(GameStateOutcomeTest, TheRatingIsStoredShownAndOnlyRaised) {
  struct Case {
    double left;
    int32_t shown;
    int32_t stored;
  };
  // Level of 100 s; the stored rating only goes up.
  const Case cases[] = {{29900.0, 1, 1}, {69900.0, 2, 2}, {30000.0, 2, 2}, {70000.0, 3, 3}, {29900.0, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    WriteLevel(15, "TIME 100\n");
    Enter(15);
    Play();
    GameStateTestAccess::SetTimeLeft(*game_, c.left);
    game_->OnLevelWon();
    EXPECT_EQ(g_LevelStars[14], c.stored);
    auto* stars = dynamic_cast<Ostrel::ImageComponent*>(game_->GetUI()->FindComponent("stars"));
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(StarsShown(), 1u);
    // The PD_STAR texture, once per star.
    EXPECT_FLOAT_EQ(stars->GetWidth(), 64.0f * static_cast<float>(c.shown));
    // What was saved is what a new start reads.
    const int32_t stored = g_LevelStars[14];
    ResetPlayerConfig();
    LoadPlayerConfig();
    EXPECT_EQ(g_LevelStars[14], stored);
    game_->Leave();
    entered_ = false;
  }
}

TEST_F(GameStateOutcomeTest, AWinUnlocksTheNextLevelAndTheProfileKeepsIt) {
  WriteLevel(15, "TIME 100\n");
  WriteLevel(16, "TIME 90\n");
  Enter(15);
  WinWith(80000.0);
  Tap(kFire);
  ASSERT_EQ(g_CurrentLevel, 16);
  ResetPlayerConfig();
  ASSERT_EQ(g_LevelUnlocked[15], 0);
  LoadPlayerConfig();
  EXPECT_EQ(g_LevelUnlocked[14], 1);  // started
  EXPECT_EQ(g_LevelUnlocked[15], 1);  // unlocked by the win
  EXPECT_EQ(g_LevelUnlocked[16], 0);
  EXPECT_EQ(g_LevelStars[14], 3);
  EXPECT_EQ(g_LevelStars[15], 0);
}

// The win: every grid sprite stops, the trapdoors open (their sprites play once, their cells
// let blocks through), the notices change, the loops stop, the player smiles.
TEST_F(GameStateOutcomeTest, AWinStopsTheGridOpensTheTrapdoorsAndSmiles) {
  WriteLevel(15, "TIME 100\n");
  Enter(15);
  RecordSounds();
  Play();
  Ostrel::AnimationSprite* flashing = Place(8, 1, ACTIVATOR_BLUE);
  flashing->Play(Ostrel::AnimationSprite::kLoop);
  Ostrel::AnimationSprite* chained = Place(9, 1, BLUE, CELL_SOLID | CELL_MOVABLE | CELL_CHAINED);
  chained->Play(Ostrel::AnimationSprite::kLoop);
  dynamic_cast<DobsLabelComponent*>(game_->GetUI()->FindComponent("notif_hurry"))->Show(0.0f, 0.0f);
  auto* trapdoor = dynamic_cast<Ostrel::AnimationSprite*>(game_->GetScene()->FindSprite("trapdoor12"));
  ASSERT_NE(trapdoor, nullptr);
  GameStateTestAccess::SetTimeLeft(*game_, 50000.0);
  game_->OnLevelWon();

  for (const GridCell& cell : g_BlockGrid) {
    if (!cell.sprite) continue;
    EXPECT_FALSE(cell.sprite->IsPlaying()) << cell.col << "," << cell.row;
    EXPECT_EQ(cell.sprite->GetFrame(), 0);
  }
  for (int col = 5; col < kGridColumns; ++col) {
    EXPECT_EQ(CellAt(col, 0).type, TRAPDOOR) << col;
    EXPECT_EQ(CellAt(col, 0).sprite, nullptr) << col;
    EXPECT_FALSE(CellAt(col, 0).Has(CELL_SOLID)) << col;
  }
  EXPECT_TRUE(trapdoor->IsPlaying());
  EXPECT_EQ(trapdoor->GetMode(), Ostrel::AnimationSprite::kOnceThenNext);
  EXPECT_NE(game_->GetScene()->FindSprite("trapdoor12"), nullptr);  // still drawn

  EXPECT_TRUE(Showing("notif_youwin"));
  EXPECT_TRUE(Showing("notif_pressfire"));
  EXPECT_FALSE(Showing("notif_hurry"));
  EXPECT_FALSE(Showing("notif_gameover"));
  for (int id : {SOUND_STARPOWER, SOUND_PLAYER_WALK, SOUND_FART1, SOUND_FART2, SOUND_FASTCLOCK})
    EXPECT_GE(CountSound("-" + std::to_string(id)), 1u) << id;
  EXPECT_EQ(CountSound("+" + std::to_string(SOUND_WIN)), 1u);
  EXPECT_EQ(LoopsSounding(SOUND_SCORE), 1);
  EXPECT_EQ(game_->GetPlayer()->GetSpriteDef().name, L"ID_SMILE");
  EXPECT_EQ(game_->GetPlayer()->GetMode(), Ostrel::AnimationSprite::kOnceAndHold);

  // The blocks above an open trapdoor fall out of the field.
  Ostrel::AnimationSprite* block = Place(12, 1);
  Frames(200);
  EXPECT_LT(block->y, -448.0f - 64.0f);
}

// The close-up glide of a win (500 ms) may still run when "fire" goes on to the next level, or
// when the screen is left and entered again: either way the next level starts in the full view.
TEST_F(GameStateOutcomeTest, TheNextLevelStartsInTheFullViewWhileTheCloseUpGlides) {
  WriteLevel(15, "TIME 100\n");
  WriteLevel(16, "TIME 100\n");
  enum class Then { Fire, LeaveAndEnter };
  for (Then then : {Then::Fire, Then::LeaveAndEnter}) {
    SCOPED_TRACE(then == Then::Fire ? "fire" : "leave and enter");
    Enter(15);
    Play();
    GameStateTestAccess::SetTimeLeft(*game_, 5000.0);
    game_->OnLevelWon();
    Ostrel::Camera* camera = game_->GetScene()->GetCamera();
    ASSERT_TRUE(camera->IsGliding());
    Frames(14);
    ASSERT_DOUBLE_EQ(game_->GetTimeLeft(), 0.0);
    if (then == Then::Fire) {
      Tap(kFire);
      ASSERT_EQ(g_CurrentLevel, 16);
    } else {
      game_->Leave();
      game_->Enter();
    }
    EXPECT_FALSE(camera->IsGliding());
    clock_.Advance(600);
    camera->Update();
    Testing::ExpectStartView(*camera);
    EXPECT_FLOAT_EQ(camera->eyeGoal.z, 1.25f);
    game_->Leave();
    entered_ = false;
  }
}

// The close-up turns towards the player's part of the field: by column -128, 0 or 128, by row
// 64 or -64, a quarter closer.
TEST_F(GameStateOutcomeTest, TheCloseUpLooksAtThePlayersPartOfTheField) {
  struct Case {
    int col, row;
    float x, y;
  };
  const Case cases[] = {{0, 1, -128.0f, -64.0f}, {8, 7, -128.0f, -64.0f}, {9, 8, 0.0f, 64.0f},
                        {10, 14, 0.0f, 64.0f},   {11, 3, 128.0f, -64.0f}, {19, 12, 128.0f, 64.0f}};
  WriteLevel(15, "TIME 100\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    Enter(15);
    Play();
    MovePlayer(c.col, c.row);
    game_->GetPlayer()->SetPosition({CellLeftX(c.col) + 32.0f, CellFloorY(c.row), 6.0f});
    game_->OnLevelWon();
    Ostrel::Camera* camera = game_->GetScene()->GetCamera();
    EXPECT_TRUE(camera->IsGliding());
    EXPECT_FLOAT_EQ(camera->eyeGoal.x, c.x);
    EXPECT_FLOAT_EQ(camera->eyeGoal.y, c.y);
    EXPECT_FLOAT_EQ(camera->eyeGoal.z, 1.0f);
    EXPECT_FLOAT_EQ(camera->targetGoal.x, c.x);
    EXPECT_FLOAT_EQ(camera->targetGoal.y, c.y);
    EXPECT_FLOAT_EQ(camera->targetGoal.z, -1.0f);
    clock_.Advance(500);
    camera->Update();
    EXPECT_FLOAT_EQ(camera->eye.x, c.x);
    EXPECT_FLOAT_EQ(camera->eye.z, 1.0f);
    game_->Leave();
    entered_ = false;
  }
}

// A win counts once: a second call, a call after the loss, after a restart or after Leave
// changes nothing (no points, no second display, no win sound or score loop again).
TEST_F(GameStateOutcomeTest, AWinCallbackOutOfPlayDoesNothing) {
  WriteLevel(15, "TIME 100\n");
  Enter(15);
  RecordSounds();
  Play();
  GameStateTestAccess::SetTimeLeft(*game_, 50000.0);
  game_->OnLevelWon();
  game_->OnLevelWon();
  EXPECT_EQ(game_->GetPlayer()->GetScore(), 1000);
  EXPECT_EQ(StarsShown(), 1u);
  EXPECT_EQ(CountSound("+" + std::to_string(SOUND_WIN)), 1u);
  EXPECT_EQ(CountSound("+" + std::to_string(SOUND_SCORE) + "L"), 1u);
  EXPECT_EQ(game_->GetBlockEffects().GetScoreCount(), 1);

  // After the restart the new level is in its intro: not in play.
  game_->RestartLevel();
  game_->OnLevelWon();
  EXPECT_EQ(game_->GetPhase(), GamePhase::Intro);
  EXPECT_EQ(StarsShown(), 0u);
  EXPECT_EQ(game_->GetPlayer()->GetScore(), 1000);

  // After the loss.
  Play();
  GameStateTestAccess::SetTimeLeft(*game_, 1.0);
  Frame();
  ASSERT_EQ(game_->GetPhase(), GamePhase::GameOver);
  game_->OnLevelWon();
  game_->OnGameOver();
  EXPECT_EQ(game_->GetPhase(), GamePhase::GameOver);
  EXPECT_EQ(game_->GetPlayer()->GetScore(), 1000 - 256);
  EXPECT_EQ(StarsShown(), 0u);

  // After Leave.
  game_->Leave();
  entered_ = false;
  sounds_.clear();
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  game_->OnLevelWon();
  game_->OnGameOver();
  EXPECT_TRUE(sounds_.empty());
  EXPECT_EQ(game_->GetUI()->FindComponent("stars"), nullptr);
}

// The score goes with the game to the high-score screen and to the closing screen (which passes
// it on to the high-score screen or drops it); any other hand-over clears it, so the next game
// started from the menus begins at 0.
TEST_F(GameStateOutcomeTest, TheCarriedScoreFollowsTheHandOver) {
  WriteLevel(15, "TIME 100\n");
  WriteLevel(48, "TIME 100\n");
  struct Case {
    const char* how;
    int level;
    int32_t tableScore;  // every row of the high-score table
    const wchar_t* screen;
    int32_t carried;
  };
  const Case cases[] = {{"lost", 15, 100000, L"selectlevel", 0},
                        {"lost", 15, 100, L"highscore", 2000 - 256},
                        {"won", 48, 100000, L"game_complete", 3000},
                        {"quit", 15, 100000, L"selectlevel", 0},
                        {"quit", 15, 100, L"highscore", 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.tableScore));
    HighscoreTable::DestroyInstance();
    HighscoreTable* table = HighscoreTable::GetInstance();
    table->Load();
    const size_t rows = table->GetEntries().size();
    ASSERT_GT(rows, 0u);
    for (size_t i = 0; i < rows; ++i) table->Insert(0, "row", c.tableScore);
    g_CarriedScore = 700;
    Enter(c.level);
    ASSERT_EQ(game_->GetPlayer()->GetScore(), 700);
    game_->GetPlayer()->AddScore(1300);
    Play();
    if (std::string(c.how) == "lost") {
      GameStateTestAccess::SetTimeLeft(*game_, 1.0);
      Frames(3);
      Tap(kFire);
    } else if (std::string(c.how) == "won") {
      WinWith(100.0);
      Tap(kFire);
    } else {
      Tap(Testing::kBack);
      ClickPauseItem("pausequit");
      Frame();
    }
    EXPECT_EQ(PendingScreen(), c.screen);
    EXPECT_EQ(g_CarriedScore, c.carried);
    game_->Leave();
    entered_ = false;
    // The next game from the menus starts with what was carried.
    Enter(15);
    EXPECT_EQ(game_->GetPlayer()->GetScore(), c.carried);
    game_->Leave();
    entered_ = false;
  }
}

}  // namespace
