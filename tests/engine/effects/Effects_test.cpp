/*
 * Checks the effects, and the oscillator behind pulse and swing, without drawing: a test makes an
 * effect at a known clock time, moves the fake clock, updates the sprite and reads its fields.
 * Tweens take their progress from the clock, while the decay of a swing or pulse counts updates,
 * so both the time and the number of updates matter. A tween applies its start value when made,
 * reaches its end value at the last millisecond and leaves the sprite on an update after that. The
 * clock has to be put back before another effect is made if its times are to count from the start
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/Oscillator.h"
#include "engine/effects/DelegatedEffect.h"
#include "engine/effects/FadeEffect.h"
#include "engine/effects/PulseEffect.h"
#include "engine/effects/ScaleEffect.h"
#include "engine/effects/SizeEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/effects/SpinnerEffect.h"
#include "engine/effects/SwingEffect.h"
#include "engine/effects/TextFadeEffect.h"
#include "engine/effects/TextScalingEffect.h"
#include "engine/effects/TypewriterEffect.h"
#include "engine/render/ColorSprite.h"
#include "engine/render/SpriteGroup.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

using namespace Ostrel;

namespace {

class EffectsTest : public ::testing::Test {
 protected:
  // Moves the clock to ms after the start and updates the sprite once.
  void At(SpriteBase& sprite, uint32_t ms) {
    // The time is absolute, counted from kStart, so calls do not add up: At(s, 250) followed by
    // At(s, 500) is half-way through a 1000 ms tween.
    clock_.Set(kStart + ms);
    sprite.Update(16);
  }
  // Back to the start, for the next effect to be made.
  void Restart() { clock_.Set(kStart); }
  static constexpr uint32_t kStart = 1000;
  Testing::FakeClock clock_{kStart};
};

class TextEffectsTest : public EffectsTest {
 protected:
  void SetUp() override {
    scratch_.Texture("font", 256, 16, 0xFFFFFFFF);
    // 27 characters of width 8 come to 216, within the 256 of the texture. The fixed width lets
    // the tests work out glyph sizes and positions by hand.
    scratch_.Font("font", Testing::MakeFixedGlyphFile(L" abcdefghijklmnopqrstuvwxyz", 8, 16));
    text_.SetFont(L"font");
  }
  size_t Shown() const {
    size_t n = 0;
    for (size_t i = 0; i < text_.GetGlyphCount(); ++i) n += text_.GetGlyph(i)->IsVisible() ? 1 : 0;
    return n;
  }
  // Declared before text_, so it is built first and destroyed last, and the sprite does not
  // outlive the font set-up.
  Testing::RenderScratch scratch_;
  TextSprite text_;
};

}  // namespace

TEST_F(EffectsTest, FadeWaitsForItsDelayThenRunsAndIsRemovedAfterItsEnd) {
  ColorSprite s;
  s.AddEffect(std::make_unique<FadeEffect>(&s, 1000, 500, 0, 1));
  EXPECT_EQ(s.GetColor(0).a, 0.0f) << "the start value is applied at once";
  // The delay comes before the duration: at 750 the fade is (750 - 500) / 1000 = 0.25 of the way.
  // The pairs 499/500 and 1500/1501 pin both edges; the effect is still attached when alpha
  // reaches 1 and gone a millisecond later.
  struct Step {
    uint32_t ms;
    float alpha;
    size_t effects;
  } steps[] = {{0, 0, 1},       {499, 0, 1},  {500, 0, 1}, {750, 0.25f, 1},
               {1000, 0.5f, 1}, {1500, 1, 1}, {1501, 1, 0}};
  for (const Step& step : steps) {
    At(s, step.ms);
    for (int corner = 0; corner < 4; ++corner) EXPECT_FLOAT_EQ(s.GetColor(corner).a, step.alpha) << step.ms;
    EXPECT_EQ(s.GetEffectCount(), step.effects) << step.ms;
  }
}

TEST_F(EffectsTest, SlideSizeAndScaleFollowTheirTweens) {
  SpriteGroup slid;
  slid.z = 7;
  // A quarter of the way, x is 10 + 100 * 0.25 = 35 and y is 20 - 40 * 0.25 = 10. The z values 1
  // and 3 differ from the sprite's 7 so that writing either of them would show.
  slid.AddEffect(std::make_unique<SlideEffect>(&slid, Vector3{10, 20, 1}, Vector3{110, -20, 3}, 1000, 0));
  EXPECT_EQ(slid.x, 10);
  EXPECT_EQ(slid.y, 20);
  At(slid, 250);
  EXPECT_FLOAT_EQ(slid.x, 35);
  EXPECT_FLOAT_EQ(slid.y, 10);
  EXPECT_EQ(slid.z, 7) << "z is kept";
  At(slid, 1001);
  EXPECT_EQ(slid.x, 110);
  EXPECT_EQ(slid.GetEffectCount(), 0u);

  Restart();
  SpriteGroup sized;
  sized.AddEffect(std::make_unique<SizeEffect>(&sized, 10, 20, 30, 40, 1000, 0));
  EXPECT_EQ(sized.GetWidth(), 10);
  At(sized, 500);
  EXPECT_FLOAT_EQ(sized.GetWidth(), 20);
  EXPECT_FLOAT_EQ(sized.GetHeight(), 30);
  // Half the width of 20, as the quad lies around the sprite's centre.
  EXPECT_FLOAT_EQ(sized.GetQuad()[6], 10) << "the quad follows";

  Restart();
  SpriteGroup scaled;
  scaled.SetSize(10, 20);
  // The factors apply to the size the sprite had when the effect was made, not to its current one.
  // Half-way they are 1.25 and 2, giving 10 * 1.25 = 12.5 and 20 * 2 = 40. Multiplying the already
  // scaled width of 5 would give 6.25.
  scaled.AddEffect(std::make_unique<ScaleEffect>(&scaled, 0.5f, 1, 2, 3, 1000, 0));
  EXPECT_EQ(scaled.GetWidth(), 5);
  EXPECT_EQ(scaled.GetHeight(), 20);
  At(scaled, 500);
  EXPECT_FLOAT_EQ(scaled.GetWidth(), 12.5f);
  EXPECT_FLOAT_EQ(scaled.GetHeight(), 40);
  // Far past the end in a single update: the end value must still be applied, without
  // overshooting, before the effect goes.
  At(scaled, 2000);
  EXPECT_EQ(scaled.GetWidth(), 20);
  EXPECT_EQ(scaled.GetHeight(), 60);
  EXPECT_EQ(scaled.GetEffectCount(), 0u);
}

TEST_F(EffectsTest, ATweenOfNoDurationEndsOneMillisecondAfterItsStart) {
  SpriteGroup s;
  // A duration of 0 must not divide by zero or skip the end value; it runs the same course as a
  // tween of 1 ms.
  s.AddEffect(std::make_unique<SlideEffect>(&s, Vector3{0, 0, 0}, Vector3{100, 0, 0}, 0, 0));
  At(s, 0);
  EXPECT_EQ(s.x, 0);
  At(s, 1);
  EXPECT_EQ(s.x, 100);
  EXPECT_EQ(s.GetEffectCount(), 1u);
  At(s, 2);
  EXPECT_EQ(s.GetEffectCount(), 0u);
}

TEST_F(EffectsTest, SpinnerWaitsBeforeEveryTurnAndEndsEachAtZero) {
  SpriteGroup s;
  s.rotation = 45;
  // The first turn runs from 200 to 1200, so at 700 it is (700 - 200) / 1000 of 360 = 180 degrees.
  s.AddEffect(std::make_unique<SpinnerEffect>(&s, 1000, 200));
  EXPECT_EQ(s.rotation, 0);
  At(s, 100);
  EXPECT_EQ(s.rotation, 0);
  At(s, 700);
  EXPECT_FLOAT_EQ(s.rotation, 180);
  At(s, 1200);
  EXPECT_FLOAT_EQ(s.rotation, 360);
  At(s, 1201);  // the turn is over: back to 0, and the next waits 200 ms
  EXPECT_EQ(s.rotation, 0);
  At(s, 1350);
  EXPECT_EQ(s.rotation, 0);
  // The second turn starts at 1201 + 200 = 1401; 250 ms into it is a quarter turn.
  At(s, 1401 + 250);
  EXPECT_FLOAT_EQ(s.rotation, 90);
  At(s, 100000);
  EXPECT_EQ(s.GetEffectCount(), 1u) << "a spinner never ends by itself";
}

TEST_F(EffectsTest, SwingDiesOutByItsDecayAndPutsTheSpriteBack) {
  for (bool horizontal : {true, false}) {
    Restart();
    SpriteGroup s;
    s.SetPosition({5, 6, 2});
    // The 100 is half a cycle, not a whole one, which is why the crest comes at 50 ms. The decay
    // of 1 is taken off the amplitude of 48 at each update, however much time has passed.
    s.AddEffect(std::make_unique<SwingEffect>(&s, 0, 1, 0, horizontal, 100, 48));
    At(s, 50);  // a quarter cycle: the full amplitude
    EXPECT_FLOAT_EQ(horizontal ? s.x : s.y, (horizontal ? 5 : 6) + 48.0f);
    EXPECT_EQ(horizontal ? s.y : s.x, horizontal ? 6 : 5);
    int updates = 1;
    // The limit of 1000 keeps a swing that never dies out from hanging the test.
    for (uint32_t t = 66; s.GetEffectCount() > 0 && updates < 1000; t += 16, ++updates) At(s, t);
    EXPECT_EQ(updates, 49) << "48 updates lower the amplitude to 0; the next one ends it";
    EXPECT_EQ(s.x, 5);
    EXPECT_EQ(s.y, 6);
    EXPECT_EQ(s.z, 2);
  }
}

TEST_F(EffectsTest, PulseOrSwingClearedEarlyRestoresTheSprite) {
  SpriteGroup s;
  s.SetSize(20, 10);
  s.SetPosition({1, 2, 0});
  // With no decay neither effect would end by itself, so only ClearEffects can bring about the
  // restoring. The pulse adds the same 10 to width and height, the swing adds 10 to y.
  s.AddEffect(std::make_unique<PulseEffect>(&s, 0, 0, 0, 100, 10));
  s.AddEffect(std::make_unique<SwingEffect>(&s, 0, 0, 0, false, 100, 10));
  At(s, 50);
  EXPECT_FLOAT_EQ(s.GetWidth(), 30);
  EXPECT_FLOAT_EQ(s.GetHeight(), 20);
  EXPECT_FLOAT_EQ(s.y, 12);
  s.ClearEffects();
  EXPECT_EQ(s.GetWidth(), 20);
  EXPECT_EQ(s.GetHeight(), 10);
  EXPECT_EQ(s.y, 2);
}

TEST_F(EffectsTest, PulseAndSwingPassPhaseDecayAndDelayToTheirOscillator) {
  // Phase a quarter cycle, decay 2 per update, delay 100 ms; the offset read from the sprite.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<EffectBase>(SpriteBase&)> make;
    // The 20 and the 2 taken off below are the resting width and y that the loop sets; change them
    // together.
    std::function<float(SpriteBase&)> offset;
  };
  const float kQuarter = static_cast<float>(std::numbers::pi / 2);
  const Case cases[] = {
      {"pulse", [&](SpriteBase& s) { return std::make_unique<PulseEffect>(&s, kQuarter, 2, 100, 100, 10); },
       [](SpriteBase& s) { return s.GetWidth() - 20; }},
      {"swing", [&](SpriteBase& s) { return std::make_unique<SwingEffect>(&s, kQuarter, 2, 100, false, 100, 10); },
       [](SpriteBase& s) { return s.y - 2; }},
  };
  for (const Case& c : cases) {
    Restart();
    SpriteGroup s;
    s.SetSize(20, 10);
    s.SetPosition({1, 2, 0});
    s.AddEffect(c.make(s));
    // The phase alone would already give the full 10 here; the delay must hold the offset at 0 and
    // must not use up any decay, or the crest at 100 would be lower than 10.
    At(s, 50);
    EXPECT_NEAR(c.offset(s), 0, 1e-4) << c.name << ": still in its delay";
    At(s, 100);
    EXPECT_NEAR(c.offset(s), 10, 1e-3) << c.name << ": starts at the crest of its phase";
    At(s, 200);
    EXPECT_NEAR(c.offset(s), -8, 1e-3) << c.name << ": half a cycle on, lowered by one decay";
  }
}

TEST_F(EffectsTest, OscillatorWaitsForItsDelayAndStopsWithoutAPeriod) {
  // The oscillator takes its period first, then the amplitude, with the delay last, unlike the
  // effects above, which take phase, decay and delay before them.
  Oscillator late(100, 10, 0, 0, 100);
  clock_.Set(kStart + 50);
  late.Update();
  EXPECT_EQ(late.Value(), 0.0f);
  clock_.Set(kStart + 150);
  late.Update();
  EXPECT_FLOAT_EQ(late.Value(), 10.0f);
  Oscillator flat(0, 10, 0, 0, 0);
  flat.Update();
  EXPECT_FALSE(flat.IsActive());
  // NaN compares false with everything, so a test for a period of 0 or less would let it through.
  Oscillator nan(std::nanf(""), 10, 0, 0, 0);
  nan.Update();
  EXPECT_FALSE(nan.IsActive());
}

namespace {

struct Owner {
  void Step(DelegatedEffect<Owner>*) { ++updates; }
  // Runs while the sprite is still updating its effects, so AddEffect here changes the list in the
  // middle of that update, which the sprite has to bear.
  void Done(DelegatedEffect<Owner>* effect) {
    ++finishes;
    if (sprite)
      sprite->AddEffect(
          std::make_unique<SlideEffect>(sprite, Vector3{100, 0, 0}, Vector3{100, 100, 0}, 1000, 0));
    inner = effect->GetInner();
  }
  int updates = 0;
  int finishes = 0;
  SpriteBase* sprite = nullptr;
  // Only compared with null. The inner effect belongs to the DelegatedEffect, so this pointer must
  // not be followed once that has left the sprite.
  EffectBase* inner = nullptr;
};

}  // namespace

TEST_F(EffectsTest, DelegatedEffectCallsBackOnEveryUpdateAndOnceAtTheEnd) {
  SpriteGroup s;
  Owner owner;
  owner.sprite = &s;
  s.AddEffect(std::make_unique<DelegatedEffect<Owner>>(
      &owner, std::make_unique<SlideEffect>(&s, Vector3{0, 0, 0}, Vector3{100, 0, 0}, 100, 0), &Owner::Step,
      &Owner::Done));
  At(s, 50);
  EXPECT_EQ(owner.updates, 1);
  EXPECT_EQ(owner.finishes, 0);
  At(s, 101);
  EXPECT_EQ(owner.updates, 2);
  EXPECT_EQ(owner.finishes, 1);
  EXPECT_NE(owner.inner, nullptr);
  EXPECT_EQ(s.x, 100);
  EXPECT_EQ(s.GetEffectCount(), 2u) << "still there, plus the slide its callback added";
  EXPECT_EQ(s.y, 0) << "the added slide starts on the next frame";
  // The added slide was made at 101, so 500 of its 1000 ms have passed and y is 50. The delegated
  // effect leaves in this update without calling back again, which keeps both counters as they
  // were.
  At(s, 601);
  EXPECT_EQ(owner.finishes, 1);
  EXPECT_EQ(owner.updates, 2);
  EXPECT_EQ(s.GetEffectCount(), 1u);
  EXPECT_FLOAT_EQ(s.y, 50);

  // No callbacks: just the inner effect.
  SpriteGroup quiet;
  quiet.AddEffect(std::make_unique<DelegatedEffect<Owner>>(
      nullptr, std::make_unique<SlideEffect>(&quiet, Vector3{0, 0, 0}, Vector3{8, 0, 0}, 100, 0), nullptr,
      nullptr));
  At(quiet, 2000);
  EXPECT_EQ(quiet.x, 8);
  At(quiet, 2001);
  EXPECT_EQ(quiet.GetEffectCount(), 0u);
}

TEST_F(TextEffectsTest, TypewriterRevealsOneGlyphPerStep) {
  text_.SetText(L"abcdefghij");
  text_.AddEffect(std::make_unique<TypewriterEffect>(&text_, 1000, 0));
  EXPECT_EQ(Shown(), 0u);
  // Ten glyphs in 1000 ms make one per 100 ms, rounded down: 550 shows 5 and 999 still 9.
  struct Step {
    uint32_t ms;
    size_t shown;
  } steps[] = {{99, 0}, {100, 1}, {550, 5}, {999, 9}, {1000, 10}};
  for (const Step& step : steps) {
    At(text_, step.ms);
    EXPECT_EQ(Shown(), step.shown) << step.ms;
  }
  At(text_, 1001);
  EXPECT_EQ(text_.GetEffectCount(), 0u);

  // A text laid out shorter while it runs: only the glyphs there are are touched.
  text_.SetText(L"abcdefghij");
  text_.AddEffect(std::make_unique<TypewriterEffect>(&text_, 1000, 0));
  // The effect was made for ten glyphs and now finds two, so it has to go by the current count;
  // indexing up to the old one would run past the end.
  text_.SetText(L"ab");
  At(text_, 3000);
  EXPECT_EQ(Shown(), 2u);
}

TEST_F(TextEffectsTest, TextScaleAndTextAlphaFollowTheirTweens) {
  text_.SetText(L"ab");
  text_.AddEffect(std::make_unique<TextScalingEffect>(&text_, 1000, 0, 1, 2));
  text_.AddEffect(std::make_unique<TextFadeEffect>(&text_, 1000, 0, 1, 0));
  At(text_, 500);
  EXPECT_FLOAT_EQ(text_.GetTextScale(), 1.5f);
  // 8 * 1.5 = 12, the font's fixed glyph width times the text scale.
  EXPECT_FLOAT_EQ(text_.GetGlyph(0)->GetWidth(), 12);
  EXPECT_FLOAT_EQ(text_.GetGlyph(1)->GetColor(0).a, 0.5f);
  At(text_, 1001);
  EXPECT_EQ(text_.GetTextScale(), 2);
  // At scale 2 each glyph is 16 wide, so the text runs from -16 to 16 and the second glyph begins
  // at 0.
  EXPECT_EQ(text_.GetGlyph(1)->x, 0) << "centred: 'b' starts at the middle";
  EXPECT_EQ(text_.GetAlpha(), 0);
  EXPECT_EQ(text_.GetEffectCount(), 0u);
}
