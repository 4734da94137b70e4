// Draws an explosion and a score pop-up from the generated data in a window and checks them
// with pixels, while they play and once they have ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/render/SceneManager.h"
#include "engine/render/SpriteBase.h"
#include "engine/resources/ResourceManager.h"
#include "game/BlockEffects.h"
#include "support/FakeClock.h"
#include "support/SceneProbe.h"
#include "support/ScratchDir.h"

using Testing::kBackground;
using Testing::ProbeScreen;

namespace {

// Draws the effects where the scene's sprites are drawn, as the game screen draws them last.
class EffectsLayer : public Ostrel::SpriteBase {
 public:
  explicit EffectsLayer(BlockEffects* effects) : effects_(effects) {}
  void Draw(double ms) override { effects_->Draw(ms); }

 private:
  BlockEffects* effects_;  // not owned
};

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

bool Lit(uint32_t rgb) {
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(rgb, shift) - Channel(kBackground, shift)) > 24) return true;
  return false;
}

bool Yellow(uint32_t rgb) { return Channel(rgb, 16) > 150 && Channel(rgb, 8) > 150 && Channel(rgb, 0) < 90; }

// Pixels of a box of the plane z = 0 that pass a test, every second pixel each way.
template <typename Test>
int Count(const ProbeScreen& p, int x0, int y0, int x1, int y1, Test test) {
  int count = 0;
  for (int x = x0; x <= x1; x += 2)
    for (int y = y0; y <= y1; y += 2) count += test(p.PixelAt(x, y));
  return count;
}

}  // namespace

TEST(BlockEffectsOnScreen, AnExplosionAndAScorePopupShowThenGo) {
  if (!std::filesystem::exists(std::string(PD_DATA_DIR) + "/sprites/PD_EXPLOSION_ANIMATED.sdt"))
    GTEST_SKIP() << "no generated data in " << PD_DATA_DIR;
  Testing::ScratchDir dir;
  std::filesystem::create_directory_symlink(PD_DATA_DIR, dir.Path() + "/data");
  Ostrel::ResourceManager::GetInstance()->useLooseFiles = true;
  Testing::FakeClock clock(100000);
  BlockEffects effects;

  // The explosion's 128 x 128 frame has its bottom-left corner at (-264, -128): centred on
  // (-200, -64). The pop-up starts centred on (200, 0).
  auto build = [&effects](Ostrel::SceneManager* scene) {
    effects.Load();
    effects.Spawn(BlockEffects::kExplosion, {-264, -128, 0});
    effects.ShowScore(1000, {200, 0, 0});
    scene->AddSprite(std::make_unique<EffectsLayer>(&effects), "effects");
  };
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      clock.Advance(50);
      effects.Update(50);
    }
  };
  auto explosion = [](const ProbeScreen& p, auto test) { return Count(p, -264, -128, -136, 0, test); };
  auto popup = [](const ProbeScreen& p, auto test) { return Count(p, 160, -10, 240, 40, test); };

  auto playing = [&](ProbeScreen& p) {
    frames(2);  // the fireball at its largest; the pop-up 100 ms up, at alpha 0.9
    p.DrawScene();
    EXPECT_GT(explosion(p, Lit), 800) << "fireball";
    const uint32_t centre = p.PixelAt(-200, -64);
    EXPECT_GT(Channel(centre, 16), 200) << "flame colours at the centre";
    EXPECT_GT(Channel(centre, 8), 120);
    EXPECT_GT(popup(p, Yellow), 15) << "yellow digits, at a little over half size";
    EXPECT_EQ(popup(p, [](uint32_t c) { return Lit(c) && !Yellow(c) && Channel(c, 0) > 90; }), 0)
        << "nothing but the yellow text and its dark outline";
    p.ExpectColor(-200, 100, kBackground, 8, "above the explosion");
    p.ExpectColor(0, -64, kBackground, 8, "between the two");
    p.ExpectColor(200, 120, kBackground, 8, "above the pop-up");
  };
  auto ended = [&](ProbeScreen& p) {
    frames(20);  // 1100 ms: the explosion's ten frames are over, the pop-up has faded
    EXPECT_TRUE(effects.GetActive().empty());
    EXPECT_EQ(effects.GetPool().size(), 1u);
    ASSERT_EQ(effects.GetScorePopups().size(), 1u);
    EXPECT_TRUE(effects.GetScorePopups()[0].IsFinished());
    p.DrawScene();
    EXPECT_EQ(explosion(p, Lit), 0) << "the pooled explosion is not drawn";
    EXPECT_EQ(Count(p, 150, -10, 250, 100, Lit), 0) << "the faded pop-up (risen 64) draws nothing";
    effects.Unload();
  };
  ASSERT_TRUE(Testing::RunSceneProbe("block_effects", build, {playing, ended}));
}
