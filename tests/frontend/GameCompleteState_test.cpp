// The closing screen: the pipes' rise, the puffs in turn and the characters they throw, "fire"
// leading to the high scores or the main menu by the carried score, and Leave giving back what Enter
// took.

#include "frontend/GameCompleteState.h"

#include <deque>

#include "engine/database/UserSession.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/ImageComponent.h"
#include "frontend/MenuScreenFixture.h"
#include "game/CharacterInfo.h"
#include "game/GameGlobals.h"
#include "game/HighscoreTable.h"

namespace {

constexpr float kPipeX[5] = {-360.0f, -200.0f, 0.0f, 200.0f, 360.0f};
constexpr float kPipeRise[5] = {250.0f, 150.0f, 300.0f, 200.0f, 100.0f};

class GameCompleteStateTest : public Testing::MenuScreenFixture {
 protected:
  void SetUp() override {
    MenuScreenFixture::SetUp();
    scratch_.Particles("fart", "Texture = \"PD_STAR\"");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_EXPERTDOBBER", L"Expert");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_ENDGAME", L"The end");
    Ostrel::SetRandomSource([this] {
      if (draws_.empty()) return nextRandom_;
      const int value = draws_.front();
      draws_.pop_front();
      return value;
    });
  }
  void TearDown() override {
    MenuScreenFixture::TearDown();
    g_CarriedScore = 0;
  }
  Ostrel::ImageComponent* Image(const std::string& name) {
    return dynamic_cast<Ostrel::ImageComponent*>(screen_.GetUI()->FindComponent(name));
  }
  // Frames of 16 ms until the puff timers, started at 0, first pass 7000 ms.
  static constexpr int kFramesToFirstPuff = 7000 / 16 + 1;

  GameCompleteState screen_;
  std::deque<int> draws_;
};

TEST_F(GameCompleteStateTest, BuildsPipesCharactersAndTiledStars) {
  EnterScreen(&screen_);
  for (int i = 0; i < 5; ++i) {
    Ostrel::ImageComponent* pipe = Image("pipe" + std::to_string(i));
    ASSERT_NE(pipe, nullptr) << i;
    EXPECT_FLOAT_EQ(pipe->x, kPipeX[i]);
    EXPECT_FLOAT_EQ(pipe->y, -440.0f);
    EXPECT_FLOAT_EQ(pipe->z, 10.0f);
    EXPECT_NE(pipe->FindChild("end"), nullptr);
    ASSERT_NE(screen_.GetUI()->FindComponent("pipe" + std::to_string(i) + "smoke"), nullptr);
  }
  ASSERT_EQ(screen_.GetCharacters().size(), static_cast<size_t>(kCharacterCount));
  for (int i = 0; i < kCharacterCount; ++i) {
    Ostrel::ImageComponent* character = screen_.GetCharacters()[i];
    const std::wstring name(CHARACTERS[i].name);
    EXPECT_EQ(screen_.GetUI()->FindComponent(std::string(name.begin(), name.end())), character);
    EXPECT_FLOAT_EQ(character->z, 1.0f);
    EXPECT_FLOAT_EQ(character->y, 500.0f);
    EXPECT_FLOAT_EQ(character->GetWidth(), 76.0f);
  }
  Ostrel::ImageComponent* stars = Image("stars");
  ASSERT_NE(stars, nullptr);
  EXPECT_FLOAT_EQ(stars->GetWidth(), 3.0f * 64.0f);
  EXPECT_FLOAT_EQ(stars->GetHeight(), 64.0f);
  EXPECT_FLOAT_EQ(stars->GetTilingU(), 3.0f);
  EXPECT_FLOAT_EQ(stars->GetTilingV(), 1.0f);
  EXPECT_EQ(screen_.GetNextCharacter(), 0);
}

TEST_F(GameCompleteStateTest, PipesRiseInTurn) {
  EnterScreen(&screen_);
  Run(700.0);  // only the first pipe has started
  EXPECT_GT(Image("pipe0")->y, -440.0f);
  EXPECT_FLOAT_EQ(Image("pipe1")->y, -440.0f);
  Run(3200.0);  // the last pipe is in place 3800 ms after Enter
  for (int i = 0; i < 5; ++i)
    EXPECT_FLOAT_EQ(Image("pipe" + std::to_string(i))->y, -440.0f + kPipeRise[i]) << i;
}

TEST_F(GameCompleteStateTest, PuffsThrowTheCharactersInOrderAndWrap) {
  nextRandom_ = 0;  // puff timers at 0, no mirror, tilt -25, the kick
  EnterScreen(&screen_);
  Frames(kFramesToFirstPuff - 1);
  EXPECT_EQ(screen_.GetNextCharacter(), 0);
  for (Ostrel::ImageComponent* character : screen_.GetCharacters()) EXPECT_FLOAT_EQ(character->y, 500.0f);

  Frame();  // every pipe puffs, in pipe order
  EXPECT_EQ(screen_.GetNextCharacter(), 5);
  for (int i = 0; i < 5; ++i) {
    Ostrel::ImageComponent* pipe = Image("pipe" + std::to_string(i));
    Ostrel::ImageComponent* character = screen_.GetCharacters()[i];
    EXPECT_FLOAT_EQ(character->x, pipe->x) << i;
    EXPECT_FLOAT_EQ(character->y, pipe->y) << i;
    EXPECT_FLOAT_EQ(character->z, 1.0f) << i;
    EXPECT_FLOAT_EQ(character->velocityY, 0.44f) << i;
    EXPECT_FLOAT_EQ(character->rotation, -25.0f) << i;
    EXPECT_FALSE(character->GetFlip()) << i;
    EXPECT_EQ(character->GetDelay(), 100) << i << ": the delay it plays at";
    EXPECT_TRUE(character->IsPlaying()) << i;
    EXPECT_GT(pipe->GetEffectCount(), 0u) << i;
    EXPECT_DOUBLE_EQ(screen_.GetPuffTimer(i), 0.0) << i;
  }
  for (int i = 5; i < kCharacterCount; ++i) EXPECT_FLOAT_EQ(screen_.GetCharacters()[i]->y, 500.0f) << i;

  // The next round throws the last three, then the first two again from pipes 3 and 4.
  Frames(kFramesToFirstPuff);
  EXPECT_EQ(screen_.GetNextCharacter(), 2);
  EXPECT_FLOAT_EQ(screen_.GetCharacters()[5]->x, kPipeX[0]);
  EXPECT_FLOAT_EQ(screen_.GetCharacters()[7]->x, kPipeX[2]);
  EXPECT_FLOAT_EQ(screen_.GetCharacters()[0]->x, kPipeX[3]);
  EXPECT_FLOAT_EQ(screen_.GetCharacters()[1]->x, kPipeX[4]);
  EXPECT_FLOAT_EQ(screen_.GetCharacters()[0]->y, Image("pipe3")->y);
}

TEST_F(GameCompleteStateTest, RandomDrawsSetTimersMirrorAndTilt) {
  // Puff timers: pipe 0 starts full (500 ms), the others at 0.
  draws_ = {0x7FFF, 0, 0, 0, 0};
  EnterScreen(&screen_);
  EXPECT_DOUBLE_EQ(screen_.GetPuffTimer(0), 500.0);
  const int early = (7000 - 500) / 16 + 1;
  Frames(early - 1);
  EXPECT_EQ(screen_.GetNextCharacter(), 0);
  // Every draw at its top (the particles draw too): mirrored, tilt +25.
  draws_.clear();
  nextRandom_ = 0x7FFF;
  Frame();
  EXPECT_EQ(screen_.GetNextCharacter(), 1);
  Ostrel::ImageComponent* first = screen_.GetCharacters()[0];
  EXPECT_TRUE(first->GetFlip());
  EXPECT_FLOAT_EQ(first->rotation, 25.0f);
  EXPECT_FLOAT_EQ(first->x, kPipeX[0]);
}

// The game's score goes on to the high-score screen when it earns a row of the table (or a user
// is logged in); otherwise "fire" leads to the main menu and the score is dropped.
TEST_F(GameCompleteStateTest, FireTakesTheCarriedScoreToTheHighScoresWhenItQualifies) {
  HighscoreTable::DestroyInstance();
  HighscoreTable* table = HighscoreTable::GetInstance();
  table->Load();
  for (int i = 0; i < 10; ++i) table->Insert(0, "row", 1000);
  const struct {
    int32_t carried;
    bool loggedIn;
    const wchar_t* screen;
    int32_t kept;
  } cases[] = {{4321, false, L"highscore", 4321},
               {1000, false, L"mainmenu", 0},
               {0, false, L"mainmenu", 0},
               {50, true, L"highscore", 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.carried);
    Ostrel::UserSession::GetInstance()->loggedIn = c.loggedIn ? 1 : 0;
    g_CarriedScore = c.carried;
    EnterScreen(&screen_);
    Frame();
    EXPECT_EQ(PendingScreen(), L"");
    input_.GetKeyboard()->KeyDown(Testing::kKeyFire);
    Frame();
    input_.GetKeyboard()->KeyUp(Testing::kKeyFire);
    EXPECT_EQ(PendingScreen(), c.screen);
    EXPECT_EQ(g_CarriedScore, c.kept);
    // A second press while the switch is under way asks for nothing else.
    input_.GetKeyboard()->KeyDown(Testing::kKeyFire);
    Frame();
    input_.GetKeyboard()->KeyUp(Testing::kKeyFire);
    EXPECT_EQ(PendingScreen(), c.screen);
    EXPECT_EQ(g_CarriedScore, c.kept);
    LeaveScreen();
    screen_.SetPendingEvent(nullptr);
  }
  Ostrel::UserSession::DestroyInstance();
  HighscoreTable::DestroyInstance();
}

TEST_F(GameCompleteStateTest, OtherInputDoesNothing) {
  EnterScreen(&screen_);
  Tap(Testing::kKeyBack);
  PointAt(0.0f, 300.0f, true);
  EXPECT_EQ(screen_.GetPendingEvent(), nullptr);
}

TEST_F(GameCompleteStateTest, LeaveGivesBackEverythingEnterTook) {
  const Holdings before = Held();
  for (int visit = 0; visit < 2; ++visit) {
    EnterScreen(&screen_);
    Frames(kFramesToFirstPuff + 1);
    LeaveScreen();
    EXPECT_EQ(Held(), before) << visit;
    EXPECT_EQ(screen_.GetUI()->GetCount(), 0u);
    EXPECT_TRUE(screen_.GetCharacters().empty());
  }
}

}  // namespace
