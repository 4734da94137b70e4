// The menu background's textures leave GL while a level runs and are back, uploaded, before
// the first frame of the menu that follows; its sprites and their scroll stay as they were.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "engine/render/TextureSprite.h"
#include "frontend/MenuBackground.h"
#include "frontend/PlonksFixture.h"
#include "game/GameGlobals.h"

namespace {

class MenuBackgroundInLevelTest : public Testing::PlonksFixture {
 protected:
  void SetUp() override {
    PlonksFixture::SetUp();
    level_ = g_CurrentLevel;
    g_CurrentLevel = 9;  // no tutorial
    Start("");
    WaitForSwitch();
  }
  void TearDown() override {
    PlonksFixture::TearDown();
    g_CurrentLevel = level_;
  }

  // A pass of the main loop up to its frame: the application's hook, then the uploads.
  void PassUpToFrame() {
    app_->FrameHook();
    Ostrel::TextureManager::GetInstance()->ProcessUploads();
  }

  void SwitchTo(const char* name) {
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    states->ActivateState(name);
    WaitForSwitch();
    ASSERT_EQ(states->GetCurrent(), states->GetState(name)) << name;
  }

  static std::vector<Ostrel::TextureRecord*> Records() {
    MenuBackground* background = g_MenuBackground;
    return {background->GetBackdrop()->GetTexture(), background->GetLayer1()->GetTexture(),
            background->GetLayer2()->GetTexture()};
  }

  static void ExpectResident(bool resident) {
    for (Ostrel::TextureRecord* record : Records()) {
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->glName != 0, resident);
      EXPECT_EQ(record->dropped, !resident);
    }
  }

  int level_ = 0;
};

TEST_F(MenuBackgroundInLevelTest, GoneInALevelAndBackBeforeTheFirstMenuFrame) {
  // The menu after the level is made current before the next pass, or while a pass runs.
  for (bool switchEndsFirst : {true, false}) {
    SCOPED_TRACE(switchEndsFirst ? "switch ends before the pass" : "pass while the switch runs");
    Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
    SwitchTo("selectlevel");
    PassUpToFrame();
    ExpectResident(true);
    const std::vector<Ostrel::TextureRecord*> before = Records();
    const float layer1X = g_MenuBackground->GetLayer1()->GetTile1()->x;
    const float layer2Y = g_MenuBackground->GetLayer2()->GetTile1()->y;

    SwitchTo("game");
    const int live = textures->GetLiveTextureCount();
    PassUpToFrame();
    EXPECT_FALSE(g_MenuBackground->IsHeld());
    ExpectResident(false);
    EXPECT_EQ(textures->GetLiveTextureCount(), live - 3);
    // Let go once: later passes in the level load nothing again.
    const int uploads = scratch_.Uploads();
    for (int i = 0; i < 5; ++i) PassUpToFrame();
    EXPECT_EQ(scratch_.Uploads(), uploads);
    ExpectResident(false);

    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    states->ActivateState("selectlevel");
    if (switchEndsFirst) WaitForSwitch();
    PassUpToFrame();
    WaitForSwitch();
    ASSERT_EQ(states->GetCurrent(), states->GetState("selectlevel"));
    // What the next frame draws with.
    EXPECT_TRUE(g_MenuBackground->IsHeld());
    ExpectResident(true);
    EXPECT_GE(scratch_.Uploads(), uploads + 3);
    EXPECT_EQ(Records(), before);
    EXPECT_FLOAT_EQ(g_MenuBackground->GetLayer1()->GetTile1()->x, layer1X);
    EXPECT_FLOAT_EQ(g_MenuBackground->GetLayer2()->GetTile1()->y, layer2Y);
  }
}

TEST_F(MenuBackgroundInLevelTest, HeldAgainEveryTripAndNothingOwedAtShutdown) {
  Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
  SwitchTo("selectlevel");
  PassUpToFrame();
  const int references = textures->GetReferenceCount();
  for (int trip = 0; trip < 3; ++trip) {
    SwitchTo("game");
    PassUpToFrame();
    SwitchTo("selectlevel");
    PassUpToFrame();
    ASSERT_EQ(textures->GetReferenceCount(), references) << "trip " << trip;
  }
  // Shut down from inside a level: the sprites give back only what they hold.
  SwitchTo("game");
  PassUpToFrame();
  const std::vector<Ostrel::TextureRecord*> records = Records();
  for (Ostrel::TextureRecord* record : records) ASSERT_EQ(record->refCount, 0);
  MenuBackground::DestroyInstance();
  for (Ostrel::TextureRecord* record : records) EXPECT_EQ(record->refCount, 0);
}

}  // namespace
