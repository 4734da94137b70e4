/*
 * Draws three sprites whose effects start together, a fade, a slide and a scale, and checks pixels
 * at the start, half-way and just past the end. RunSceneProbe gets a build function that fills the
 * scene and three steps; each step sets the fake clock, updates the scene once, draws and then
 * reads colours. The effects are timed by that clock, so it stands at kStart before any of them is
 * made.
 */
#include <gtest/gtest.h>

#include "engine/effects/FadeEffect.h"
#include "engine/effects/ScaleEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/render/ColorSprite.h"
#include "engine/render/SceneManager.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"
#include "support/SceneProbe.h"

using namespace Ostrel;
using Testing::ProbeScreen;

using Testing::ColorBox;
using Testing::kBackground;

namespace {

constexpr uint32_t kStart = 50000;

}  // namespace

TEST(EffectsOnScreen, FadeSlideAndScaleAtChosenTimes) {
  Testing::FakeClock clock(kStart);
  Testing::RenderScratch scratch(true);
  auto build = [](SceneManager* scene) {
    auto fading = ColorBox(-300, 0, 0, 100, 100, {1, 1, 1, 1});
    // The raw pointer has to be taken before the sprite is moved into the scene; the move leaves
    // the object at the same address.
    fading->AddEffect(std::make_unique<FadeEffect>(fading.get(), 1000, 0, 0, 1));
    scene->AddSprite(std::move(fading), "fading");
    auto sliding = ColorBox(0, 0, 0, 40, 40, Color::Red());
    sliding->AddEffect(
        std::make_unique<SlideEffect>(sliding.get(), Vector3{-100, -200, 0}, Vector3{100, -200, 0}, 1000, 0));
    scene->AddSprite(std::move(sliding), "sliding");
    auto growing = ColorBox(300, 0, 0, 20, 20, {0, 1, 0, 1});
    growing->AddEffect(std::make_unique<ScaleEffect>(growing.get(), 1, 1, 4, 4, 1000, 0));
    scene->AddSprite(std::move(growing), "growing");
  };
  auto at = [&clock](uint32_t ms) {
    return [&clock, ms](ProbeScreen& p) {
      clock.Set(kStart + ms);
      p.GetScene()->Update(0);  // effects run on the tick counter, not the frame time
      p.DrawScene();
    };
  };
  auto start = [&](ProbeScreen& p) {
    at(0)(p);
    p.ExpectColor(-300, 0, kBackground, 8, "faded out");
    p.ExpectColor(-100, -200, 0xFF0000, 8, "slide start");
    p.ExpectColor(0, -200, kBackground);
    p.ExpectColor(300, 0, 0x00FF00, 8, "scale 1");
    p.ExpectColor(320, 0, kBackground);
  };
  // The scale is 1 + 3 * 0.5 = 2.5, so the growing box spans 275 to 325: 320 is inside, 330
  // outside.
  auto half = [&](ProbeScreen& p) {
    at(500)(p);
    p.ExpectColor(-300, 0, 0x8C8C8C, 10, "alpha one half over the background");
    p.ExpectColor(0, -200, 0xFF0000, 8, "slide half-way");
    p.ExpectColor(-100, -200, kBackground);
    p.ExpectColor(320, 0, 0x00FF00, 8, "scale 2.5: 50 wide");
    p.ExpectColor(330, 0, kBackground);
  };
  // One millisecond past the duration, because at exactly 1000 the effects would still be attached
  // and the count check would fail.
  auto end = [&](ProbeScreen& p) {
    at(1001)(p);
    p.ExpectColor(-300, 0, 0xFFFFFF, 8, "faded in");
    p.ExpectColor(100, -200, 0xFF0000, 8, "slide end");
    p.ExpectColor(0, -200, kBackground);
    p.ExpectColor(336, 0, 0x00FF00, 8, "scale 4: 80 wide");
    for (SpriteBase* s : p.GetScene()->GetSprites()) EXPECT_EQ(s->GetEffectCount(), 0u) << s->GetName();
  };
  Testing::RunSceneProbe("effects", build, {start, half, end});
}
