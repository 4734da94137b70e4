// The menu background: an empty holder until Build, the four members as built, the layers
// scrolling at their speeds, and nothing held after DestroyInstance.

#include "frontend/MenuBackground.h"

#include <gtest/gtest.h>

#include "engine/render/ParticleSprite.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureSprite.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"

namespace {

// The background is one instance for the whole process, reached through g_MenuBackground, so each
// test destroys it at both ends. TearDown does so while scratch_ still exists.
class MenuBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test that ran earlier in the same process may have left an instance behind, and
    // EmptyUntilBuilt expects none at its start.
    MenuBackground::DestroyInstance();
    for (const char* name : {"PD_OP_C_BK", "PD_OP_C_BK_PARALLAX_L1", "PD_OP_C_BK_PARALLAX_L2"})
      scratch_.Texture(name, 64, 64, 0xFFFFFFFF);
    // The steam draws with a texture written just above, so it needs no art of its own.
    scratch_.Particles("menu_steam", "Texture = \"PD_OP_C_BK\"");
  }
  void TearDown() override { MenuBackground::DestroyInstance(); }

  Testing::FakeClock clock_;
  Testing::RenderScratch scratch_;
};

TEST_F(MenuBackgroundTest, EmptyUntilBuilt) {
  EXPECT_EQ(g_MenuBackground, nullptr);
  // The first call creates the holder and sets the global; the second returns the same object. Its
  // members stay null because Build is a separate step.
  MenuBackground* background = MenuBackground::GetInstance();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background, g_MenuBackground);
  EXPECT_EQ(MenuBackground::GetInstance(), background);
  EXPECT_EQ(background->GetBackdrop(), nullptr);
  EXPECT_EQ(background->GetLayer1(), nullptr);
  EXPECT_EQ(background->GetLayer2(), nullptr);
  EXPECT_EQ(background->GetSteam(), nullptr);
  background->Update(16.0);  // nothing to move or draw
  background->Render(16.0);
  MenuBackground::DestroyInstance();
  EXPECT_EQ(g_MenuBackground, nullptr);
}

TEST_F(MenuBackgroundTest, BuildMakesTheFourMembersAndTheLayersScroll) {
  Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
  // Counted before Build, so the last check can show that destroying the instance gives back what
  // it loaded.
  const int before = textures->GetLiveTextureCount();
  MenuBackground* background = MenuBackground::GetInstance();
  background->Build();
  ASSERT_NE(background->GetBackdrop(), nullptr);
  ASSERT_NE(background->GetLayer1(), nullptr);
  ASSERT_NE(background->GetLayer2(), nullptr);
  ASSERT_NE(background->GetSteam(), nullptr);
  EXPECT_FLOAT_EQ(background->GetBackdrop()->GetWidth(), 1048.0f);
  EXPECT_FLOAT_EQ(background->GetBackdrop()->GetHeight(), 1400.0f);
  EXPECT_EQ(background->GetLayer1()->direction, Ostrel::ScrollingSprite::kLeft);
  EXPECT_FLOAT_EQ(background->GetLayer1()->speed, 8.0f);
  EXPECT_EQ(background->GetLayer2()->direction, Ostrel::ScrollingSprite::kUp);
  EXPECT_FLOAT_EQ(background->GetLayer2()->speed, 16.0f);
  const Ostrel::Vector3 steam = background->GetSteam()->GetPosition();
  EXPECT_FLOAT_EQ(steam.x, 0.0f);
  EXPECT_FLOAT_EQ(steam.y, -486.0f);
  EXPECT_EQ(background->GetSteam()->GetSystem()->state, Ostrel::ParticleSystem::kRunning);
  EXPECT_GT(textures->GetLiveTextureCount(), before);

  // The start positions are kept because only the distance moved is checked.
  const float x1 = background->GetLayer1()->GetTile1()->x;
  const float y2 = background->GetLayer2()->GetTile1()->y;
  // Speed works as milliseconds per unit, so the larger number is the slower layer: 80 / 8 moves
  // layer 1 by 10, and 80 / 16 moves layer 2 by 5. Left lowers x and up raises y, hence the
  // opposite order of the two subtractions.
  background->Update(80.0);
  EXPECT_NEAR(x1 - background->GetLayer1()->GetTile1()->x, 10.0f, 0.01f);  // 1/8 per ms, left
  EXPECT_NEAR(background->GetLayer2()->GetTile1()->y - y2, 5.0f, 0.01f);   // 1/16 per ms, up

  // The members go with the instance, so the pointers taken from it must not be used after this.
  MenuBackground::DestroyInstance();
  EXPECT_EQ(textures->GetLiveTextureCount(), before);
}

}  // namespace
