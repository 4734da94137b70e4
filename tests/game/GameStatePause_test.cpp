// The pause menu: picking its items with the pointer, what resume, restart and quit each do and
// reset, and the looping sounds around a pause, a restart and the end of play.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/SoundManager.h"
#include "engine/render/Camera.h"
#include "engine/resources/ResourceManager.h"
#include "engine/ui/ImageComponent.h"
#include "game/GameStateScreenFixture.h"
#include "game/ProjectileManager.h"
#include "game/SoundId.h"
#include "support/AudioFixtures.h"

namespace {

using Testing::kBack;
using Testing::kFire;

class GameStatePauseTest : public Testing::GameStateScreenFixture {
 protected:
  void EnterAndPause(int level = 13) {
    WriteLevel(level, "TIME 100\n");
    Enter(level);
    GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
    Frame();
    Tap(kBack);
    ASSERT_EQ(game_->GetPhase(), GamePhase::Paused);
    clock_.Advance(600);
    Frame();
  }
  std::string Sound(int id, const char* kind = "+") { return kind + std::to_string(id); }
};

// Only the three items act; the dimmed field and the cogwheel itself are nothing.
TEST_F(GameStatePauseTest, ThePointerPicksTheItemUnderIt) {
  EnterAndPause();
  Ostrel::SpriteBase* cog = game_->GetUI()->FindComponent("cogwheel")->GetSprite();
  EXPECT_FLOAT_EQ(cog->x, -512.0f);
  struct Case {
    const char* item;
    int32_t pauseItem;
  };
  for (const Case& c : {Case{"pauseresume", 0}, Case{"pauserestart", 1}, Case{"pausequit", 2}}) {
    const Ostrel::Vector3 at = PauseItemAt(c.item);
    PointAt(at.x, at.y, false);
    EXPECT_EQ(game_->GetPauseItem(), c.pauseItem) << c.item;
  }
  // The cogwheel's own art left of the items, the dimmed field, and the corner of the window.
  const std::pair<float, float> elsewhere[] = {{-500.0f, 250.0f}, {300.0f, 0.0f}, {511.0f, -383.0f}};
  for (const auto& [x, y] : elsewhere) {
    PointAt(x, y, true);
    EXPECT_EQ(game_->GetPauseItem(), -1) << x << " " << y;
    EXPECT_EQ(game_->GetPhase(), GamePhase::Paused);
    EXPECT_EQ(game_->GetPendingEvent(), nullptr);
  }
}

// What each choice does and what it resets.
TEST_F(GameStatePauseTest, ResumeRestartAndQuit) {
  struct Case {
    const char* item;  // null: the "back" key
    GamePhase phase;
    bool restarted;
    const wchar_t* screen;
  };
  const Case cases[] = {{nullptr, GamePhase::Playing, false, L""},
                        {"pauseresume", GamePhase::Playing, false, L""},
                        {"pauserestart", GamePhase::Intro, true, L""},
                        {"pausequit", GamePhase::Paused, false, L"selectlevel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item ? c.item : "back");
    EnterAndPause();
    game_->GetPlayer()->AddScore(500);
    const double left = game_->GetTimeLeft();
    ASSERT_LT(left, 100000.0);
    game_->SpawnBlock(false, 10, 1, false);
    if (c.item) {
      const Ostrel::Vector3 at = PauseItemAt(c.item);
      PointAt(at.x, at.y, true);
    } else {
      Tap(kBack);
    }
    EXPECT_EQ(game_->GetPhase(), c.phase);
    EXPECT_EQ(PendingScreen(), c.screen);
    EXPECT_EQ(game_->GetPlayer()->GetScore(), 500);  // the points so far stay
    if (c.restarted) {
      EXPECT_DOUBLE_EQ(game_->GetTimeLeft(), 100000.0);
      EXPECT_EQ(CellAt(10, 1).sprite, nullptr);  // the grid is rebuilt from the level file
      EXPECT_NE(CellAt(0, 0).sprite, nullptr);
      EXPECT_DOUBLE_EQ(game_->GetIntroTimer(), 3000.0 - 16.0);  // the click frame ran on
    } else if (c.phase == GamePhase::Playing) {
      EXPECT_LE(game_->GetTimeLeft(), left);
      EXPECT_NE(CellAt(10, 1).sprite, nullptr);
    }
    if (c.phase != GamePhase::Paused) {
      EXPECT_EQ(game_->GetPauseItem(), -1);
      // The menu leaves: the cogwheel slides back out of the window, the field brightens.
      clock_.Advance(600);
      Frame();
      EXPECT_FLOAT_EQ(game_->GetUI()->FindComponent("cogwheel")->GetSprite()->x, -768.0f);
    }
    game_->Leave();
    entered_ = false;
  }
}

// Resuming clears the dimming: the fade quad goes back to alpha 0.
TEST_F(GameStatePauseTest, ResumingClearsTheFade) {
  EnterAndPause();
  auto* fade = dynamic_cast<Ostrel::ImageComponent*>(game_->GetUI()->FindComponent("fade"));
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->GetColor(0).a, 0.5f);
  Tap(kBack);
  ASSERT_EQ(game_->GetPhase(), GamePhase::Playing);
  clock_.Advance(200);
  Frame();
  for (int corner = 0; corner < 4; ++corner) EXPECT_FLOAT_EQ(fade->GetColor(corner).a, 0.0f) << corner;
}

// The restart starts the projectiles afresh (none of the old level flies on, the sprites are
// there for the new one) and puts the camera back on the whole field.
TEST_F(GameStatePauseTest, TheRestartReloadsTheProjectilesAndResetsTheCamera) {
  EnterAndPause();
  ProjectileManager& projectiles = game_->GetProjectiles();
  projectiles.Spawn(0, {0.0f, 0.0f, 6.0f}, false);
  ASSERT_EQ(projectiles.GetActiveCount(), 1u);
  Ostrel::Camera* camera = game_->GetScene()->GetCamera();
  camera->MoveTo(100.0f, -50.0f, 3.0f, false);
  camera->LookAt(100.0f, -50.0f, -3.0f, false);
  ClickPauseItem("pauserestart");
  EXPECT_EQ(projectiles.GetActiveCount(), 0u);
  EXPECT_TRUE(projectiles.IsLoaded());
  EXPECT_EQ(projectiles.GetGame(), game_.get());
  projectiles.Spawn(0, {0.0f, 0.0f, 6.0f}, false);
  EXPECT_EQ(projectiles.GetActiveCount(), 1u);
  Testing::ExpectStartView(*camera);
}

// The game's loops stop when the menu opens; resuming brings back those that belong to the
// moment (the fast clock between 0:30 and 0:10). Restart and quit stop the loops in the order
// star power, walk, fart 1, fart 2, fast clock, score.
TEST_F(GameStatePauseTest, LoopingSoundsStopWithThePause) {
  WriteLevel(13, "TIME 100\n");
  Enter(13);
  RecordSounds();
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  GameStateTestAccess::SetLastShownSecond(*game_, 31);
  GameStateTestAccess::SetTimeLeft(*game_, 30900.0);
  Frame();
  ASSERT_EQ(LoopsSounding(SOUND_FASTCLOCK), 1);
  Tap(kBack);
  EXPECT_EQ(LoopsSounding(SOUND_FASTCLOCK), 0);
  EXPECT_EQ(CountSound(Sound(SOUND_PAUSE)), 1u);
  Tap(kBack);
  EXPECT_EQ(LoopsSounding(SOUND_FASTCLOCK), 1);

  const std::string order[] = {Sound(SOUND_STARPOWER, "-"), Sound(SOUND_PLAYER_WALK, "-"),
                               Sound(SOUND_FART1, "-"),     Sound(SOUND_FART2, "-"),
                               Sound(SOUND_FASTCLOCK, "-"), Sound(SOUND_SCORE, "-")};
  for (const char* item : {"pauserestart", "pausequit"}) {
    SCOPED_TRACE(item);
    Tap(kBack);
    clock_.Advance(600);
    Frame();
    sounds_.clear();
    const Ostrel::Vector3 at = PauseItemAt(item);
    PointAt(at.x, at.y, true);
    EXPECT_EQ(LoopsSounding(SOUND_FASTCLOCK), 0);
    const auto last = std::search(sounds_.rbegin(), sounds_.rend(), std::rbegin(order), std::rend(order));
    EXPECT_NE(last, sounds_.rend());
    GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  }
}

// A crushed player waits above the field in silence: its walk and star-power loops stop and a
// pause does not bring the star power back.
TEST_F(GameStatePauseTest, ACrushedPlayerWaitsWithoutLoops) {
  WriteLevel(13, "TIME 100\nSPAWN 10 1\n");
  Enter(13);
  RecordSounds();
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  Player* player = game_->GetPlayer();
  GridCell star;
  star.type = STAR;
  player->ApplyPickup(star);
  player->Run(false);
  ASSERT_EQ(LoopsSounding(SOUND_STARPOWER), 1);
  ASSERT_EQ(LoopsSounding(SOUND_PLAYER_WALK), 1);
  player->Crush();
  EXPECT_EQ(LoopsSounding(SOUND_STARPOWER), 0);
  EXPECT_EQ(LoopsSounding(SOUND_PLAYER_WALK), 0);
  Tap(kBack);
  Tap(kBack);
  ASSERT_EQ(game_->GetPhase(), GamePhase::Playing);
  Frames(5);
  EXPECT_EQ(LoopsSounding(SOUND_STARPOWER), 0);
  EXPECT_EQ(LoopsSounding(SOUND_PLAYER_WALK), 0);
}

// Against the real sound manager on OpenAL's null device: 200 restarts from the pause menu in
// the last 30 seconds, each with the fast clock running, hold no more buffers than the bank's
// sounds and leave no loop sounding; Leave gives every buffer back.
class GameStateSoundDeviceTest : public GameStatePauseTest {
 protected:
  void SetUp() override {
    GameStatePauseTest::SetUp();
    for (int id = 0; id < kSoundIdCount; ++id)
      scratch_.Dir().Write(
          "data/audio/" + std::string(SoundName(id), SoundName(id) + std::wcslen(SoundName(id))) + ".wav",
          Testing::MakeWav(1, 16, 11025, 200));
    ASSERT_TRUE(Ostrel::SoundManager::GetInstance()->Init());
    SoundBank::GetInstance()->SetEnabled(true);
  }
  void TearDown() override {
    GameStatePauseTest::TearDown();
    SoundBank::DestroyInstance();
    Ostrel::SoundManager::DestroyInstance();
  }
};

TEST_F(GameStateSoundDeviceTest, TwoHundredRestartsLeakNoBufferOrSource) {
  WriteLevel(13, "TIME 31\n");
  Enter(13);
  Ostrel::SoundManager* sounds = Ostrel::SoundManager::GetInstance();
  for (int restart = 0; restart < 200; ++restart) {
    GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
    Frame();  // 0:30: the fast clock starts
    ASSERT_EQ(sounds->GetBusySourceCount(true), 1) << restart;
    Tap(kBack);
    ASSERT_EQ(sounds->GetBusySourceCount(true), 0) << restart;
    clock_.Advance(600);
    Frame();
    const Ostrel::Vector3 at = PauseItemAt("pauserestart");
    PointAt(at.x, at.y, true);
    ASSERT_EQ(game_->GetPhase(), GamePhase::Intro) << restart;
    ASSERT_LE(sounds->GetLoadedSoundCount(), kSoundIdCount) << restart;
  }
  EXPECT_EQ(sounds->GetBusySourceCount(true), 0);
  game_->Leave();
  entered_ = false;
  EXPECT_EQ(sounds->GetLoadedSoundCount(), 0);
  EXPECT_EQ(sounds->GetBusySourceCount(false), 0);
}

}  // namespace
