/*
 * Checks how BlockEffects spawns, pools, times and releases its sprites and pop-ups, on small
 * generated sheets. The fixture writes the sheets and the font, and a test then loads, asks for
 * effects and moves time on through the fake clock and Update. Animated sprites pass from the
 * active list to the pool and back, while a faded pop-up is reused in its own list slot. Reference
 * counts on the shared texture records show whether what Load, the sprites and the pop-ups took is
 * handed back.
 */
#include "game/BlockEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/AnimationSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "engine/render/TextureSprite.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

using Ostrel::AnimationSprite;
using Ostrel::TextSprite;
using Ostrel::TextureRecord;
using Ostrel::Vector3;

namespace {

// Small sheets with a different place, size, delay and length for every kind, and a font of
// 8 x 16 cells: textures as records, no GL.
class BlockEffectsTest : public ::testing::Test {
 protected:
  // Must run before a test calls Load or shows a pop-up, as those need the sheets and the font. In
  // an ANIM line the numbers after the id start with delay, frame count, x, y, width and height:
  // blue smoke has 2 frames of 40 ms, the first at (0, 64), 32 x 32.
  void SetUp() override {
    scratch_.Texture("PD_BLOCKS_ANIMATED", 256, 128, 0xFFFFFFFF);
    scratch_.Sheet("PD_BLOCKS_ANIMATED",
                   "ANIM ID_BLOCK_CRACK 30 3 192 96 16 16 0 ID_BLOCK_CRACK\n"
                   "ANIM ID_BLOCK_SMOKE_BROWN 30 3 0 0 32 32 0 ID_BLOCK_SMOKE_BROWN\n"
                   "ANIM ID_BLOCK_SMOKE_RED 30 2 0 32 32 32 0 ID_BLOCK_SMOKE_RED\n"
                   "ANIM ID_BLOCK_SMOKE_BLUE 40 2 0 64 32 32 0 ID_BLOCK_SMOKE_BLUE\n"
                   "ANIM ID_BLOCK_SMOKE_GREEN 30 2 0 96 32 32 0 ID_BLOCK_SMOKE_GREEN\n"
                   "ANIM ID_RED_LENSFLARE 30 2 128 0 48 48 0 ID_RED_LENSFLARE\n"
                   "ANIM ID_BLUE_LENSFLARE 30 2 128 48 48 40 0 ID_BLUE_LENSFLARE\n");
    scratch_.Texture("PD_EXPLOSION_ANIMATED", 256, 128, 0xFFFFFFFF);
    scratch_.Sheet("PD_EXPLOSION_ANIMATED", "ANIM ID_EXPLOSION 50 2 0 0 128 128 0 ID_EXPLOSION\n");
    const std::wstring ascii = Testing::PrintableAscii();
    // One cell of 8 texels for each printable character, so the texture is exactly as wide as the
    // glyph row.
    scratch_.Texture("PD_Font", static_cast<int>(ascii.size()) * 8, 16, 0xFFFFFFFF);
    scratch_.Font("PD_Font", Testing::MakeFixedGlyphFile(ascii, 8, 16));
  }

  // One frame: the tick counter and the frame time move together.
  void Frame(double ms) {
    // The cast drops fractions of a millisecond, so pass whole numbers or the clock falls behind
    // the frame time.
    clock_.Advance(static_cast<uint32_t>(ms));
    effects_.Update(ms);
  }

  // Active and pooled sprites together: a sprite that moves between the lists leaves the sum
  // unchanged, so growth means that a new one was made.
  size_t Sprites() const { return effects_.GetActive().size() + effects_.GetPool().size(); }

  Testing::FakeClock clock_{50000};
  Testing::RenderScratch scratch_;
  BlockEffects effects_;  // goes before the scratch folder and the clock
};

// Every corner of every glyph carries the alpha.
void ExpectGlyphAlpha(const TextSprite& text, float alpha) {
  // Without this, a text with no glyphs would pass because the loop would check nothing. A failed
  // ASSERT leaves just this helper; the calling test goes on.
  ASSERT_GT(text.GetGlyphCount(), 0u);
  for (size_t g = 0; g < text.GetGlyphCount(); ++g)
    for (int corner = 0; corner < 4; ++corner)
      EXPECT_NEAR(text.GetGlyph(g)->GetColor(corner).a, alpha, 1e-4) << "glyph " << g << " corner " << corner;
}

}  // namespace

TEST_F(BlockEffectsTest, KindsMapToTheirSpritesAndPlayOnceFromTheBottomLeft) {
  struct Case {
    int32_t kind;
    const wchar_t* sprite;
    int x, y, width, height, delay;
    bool explosionSheet;
  } cases[] = {
      {BlockEffects::kSmokeBrown, L"ID_BLOCK_SMOKE_BROWN", 0, 0, 32, 32, 30, false},
      {BlockEffects::kSmokeRed, L"ID_BLOCK_SMOKE_RED", 0, 32, 32, 32, 30, false},
      {BlockEffects::kSmokeBlue, L"ID_BLOCK_SMOKE_BLUE", 0, 64, 32, 32, 40, false},
      {BlockEffects::kSmokeGreen, L"ID_BLOCK_SMOKE_GREEN", 0, 96, 32, 32, 30, false},
      {BlockEffects::kRedLensFlare, L"ID_RED_LENSFLARE", 128, 0, 48, 48, 30, false},
      {BlockEffects::kBlueLensFlare, L"ID_BLUE_LENSFLARE", 128, 48, 48, 40, 30, false},
      {BlockEffects::kExplosion, L"ID_EXPLOSION", 0, 0, 128, 128, 50, true},
  };
  effects_.Load();
  ASSERT_TRUE(effects_.IsLoaded());
  ASSERT_EQ(effects_.GetSpriteMap().size(), 7u);
  // The map is keyed by kind. Key 0 stands here for the sheet shared by the smoke and lens flares,
  // key 6 for the explosion's own sheet.
  TextureRecord* blocks = effects_.GetSpriteMap().at(0).texture;
  TextureRecord* explosion = effects_.GetSpriteMap().at(6).texture;
  ASSERT_NE(blocks, nullptr);
  ASSERT_NE(explosion, nullptr);
  EXPECT_NE(blocks, explosion);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Ostrel::SpriteDef& def = effects_.GetSpriteMap().at(c.kind);
    EXPECT_EQ(def.name, c.sprite);
    EXPECT_EQ(def.texture, c.explosionSheet ? explosion : blocks);

    // A different x for each kind, 64 apart: kind 6 lands at -320 + 384 = 64. A position left over
    // from another case would therefore show.
    const Vector3 at = {-320.0f + 64.0f * static_cast<float>(c.kind), -64.0f, 0.5f};
    effects_.Spawn(c.kind, at);
    EXPECT_EQ(effects_.GetLastKind(), c.kind);
    ASSERT_EQ(effects_.GetActive().size(), 1u);
    const AnimationSprite& s = *effects_.GetActive().back();
    EXPECT_EQ(s.GetSpriteDef().name, c.sprite);
    EXPECT_EQ(s.GetTexture(), def.texture);
    EXPECT_EQ(s.GetSpriteDef().x, c.x);
    EXPECT_EQ(s.GetSpriteDef().y, c.y);
    EXPECT_EQ(s.GetWidth(), static_cast<float>(c.width));
    EXPECT_EQ(s.GetHeight(), static_cast<float>(c.height));
    // Horizontal anchor 0 is the left edge and vertical anchor 2 the bottom edge, which is why the
    // quad checked below starts at (0, 0).
    EXPECT_EQ(s.GetAnchorH(), 0);
    EXPECT_EQ(s.GetAnchorV(), 2);
    EXPECT_EQ(s.GetPosition().x, at.x);
    EXPECT_EQ(s.GetPosition().y, at.y);
    EXPECT_EQ(s.GetPosition().z, at.z);
    // The quad's bottom-left corner is the position.
    EXPECT_EQ(s.GetQuad()[0], 0.0f);
    EXPECT_EQ(s.GetQuad()[1], 0.0f);
    EXPECT_EQ(s.GetFrame(), 0);
    EXPECT_EQ(s.GetMode(), AnimationSprite::kOnceThenNext);
    EXPECT_EQ(s.GetDelay(), c.delay);
    EXPECT_TRUE(s.IsPlaying());
    // Frame 0's texture coordinates: left edge at the frame's x.
    EXPECT_FLOAT_EQ(s.GetUVs()[0], static_cast<float>(c.x) / 256.0f);
    // Reloading empties both lists, so the next case again finds exactly one active sprite, and a
    // new one rather than one reused from the pool.
    effects_.Unload();
    effects_.Load();
  }
}

TEST_F(BlockEffectsTest, UnknownKindsAndSpawnsBeforeLoadShowNothingButAreCounted) {
  for (int32_t kind : {0, 6}) effects_.Spawn(kind, {0, 0, 0});  // before Load
  EXPECT_TRUE(effects_.GetActive().empty());
  effects_.Load();
  for (int32_t kind : {-1, 7, 100, INT32_MIN}) {
    effects_.Spawn(kind, {0, 0, 0});
    EXPECT_EQ(effects_.GetLastKind(), kind);
  }
  EXPECT_EQ(Sprites(), 0u);
  // Two spawns before Load and four of unknown kinds: the counter goes up even when no sprite
  // results.
  EXPECT_EQ(effects_.GetSpawnCount(), 6);
  effects_.Unload();
  effects_.Spawn(0, {0, 0, 0});  // after Unload
  EXPECT_EQ(Sprites(), 0u);
}

TEST_F(BlockEffectsTest, FinishedEffectsArePooledAndReusedInTheOrderTheyEnded) {
  effects_.Load();
  // Brown smoke: 3 frames of 30 ms; red smoke: 2 frames. The later puff ends first.
  effects_.Spawn(BlockEffects::kSmokeBrown, {0, 0, 0});
  effects_.Spawn(BlockEffects::kSmokeRed, {64, 0, 0});
  ASSERT_EQ(effects_.GetActive().size(), 2u);
  AnimationSprite* brown = effects_.GetActive()[0].get();
  AnimationSprite* red = effects_.GetActive()[1].get();
  EXPECT_NE(brown, red);

  // Two updates of 30 ms use up red's 2 x 30 ms, while brown, with 3 x 30 ms, still has its last
  // frame to show.
  Frame(30);
  Frame(30);
  ASSERT_EQ(effects_.GetActive().size(), 1u);  // red has shown its two frames
  EXPECT_EQ(effects_.GetActive()[0].get(), brown);
  ASSERT_EQ(effects_.GetPool().size(), 1u);
  EXPECT_EQ(effects_.GetPool()[0].get(), red);
  Frame(30);
  EXPECT_TRUE(effects_.GetActive().empty());
  ASSERT_EQ(effects_.GetPool().size(), 2u);
  EXPECT_EQ(effects_.GetPool()[1].get(), brown);
  EXPECT_FALSE(red->IsPlaying());

  // The first to end comes back first, as whatever kind is asked for, from the new place.
  effects_.Spawn(BlockEffects::kExplosion, {-64, -64, 2});
  effects_.Spawn(BlockEffects::kBlueLensFlare, {128, 0, 0});
  ASSERT_EQ(effects_.GetActive().size(), 2u);
  EXPECT_TRUE(effects_.GetPool().empty());
  EXPECT_EQ(effects_.GetActive()[0].get(), red);
  EXPECT_EQ(effects_.GetActive()[1].get(), brown);
  EXPECT_EQ(red->GetSpriteDef().name, L"ID_EXPLOSION");
  EXPECT_EQ(red->GetTexture(), effects_.GetSpriteMap().at(6).texture);
  EXPECT_EQ(red->GetWidth(), 128.0f);
  EXPECT_EQ(red->GetPosition().x, -64.0f);
  EXPECT_EQ(red->GetPosition().z, 2.0f);
  EXPECT_TRUE(red->IsPlaying());
  EXPECT_EQ(red->GetFrame(), 0);
  EXPECT_EQ(brown->GetSpriteDef().name, L"ID_BLUE_LENSFLARE");
  EXPECT_EQ(brown->GetHeight(), 40.0f);

  // A frame time of 0 (paused) moves nothing on.
  for (int i = 0; i < 10; ++i) Frame(0);
  EXPECT_EQ(effects_.GetActive().size(), 2u);
  EXPECT_EQ(red->GetFrame(), 0);
}

TEST_F(BlockEffectsTest, ABusyLevelKeepsTheNumberOfSpritesBounded) {
  effects_.Load();
  TextureRecord* blocks = effects_.GetSpriteMap().at(0).texture;
  // Counts taken at frame 350, after ten whole periods of 35, to compare with those at frame 2100,
  // after sixty. Equal counts at the same point of the pattern show that nothing piles up.
  size_t sprites350 = 0, scores350 = 0, texts350 = 0;
  int blocksRefs350 = 0;
  // One effect every frame of 16 ms, a score and a text every fifth: the whole pattern repeats
  // every 35 frames, so the same frame of two periods holds the same number of sprites.
  for (int frame = 1; frame <= 2100; ++frame) {
    effects_.Spawn(frame % 7, {0, 0, 0});
    if (frame % 5 == 0) {
      effects_.ShowScore(8, {0, 0, 0});
      effects_.ShowText(L"Plonk", {0, 1, 0, 1}, {0, 0, 0});
    }
    Frame(16);
    // The longest strip is 2 frames of 50 ms, each frame held for 4 updates of 16 ms.
    ASSERT_LE(Sprites(), 9u) << "frame " << frame;
    // A pop-up fades out in about 63 updates; one starts every 5.
    ASSERT_LE(effects_.GetScorePopups().size(), 14u) << "frame " << frame;
    ASSERT_LE(effects_.GetTextPopups().size(), 14u) << "frame " << frame;
    // The two are the rise and the growth. A reused sprite that kept its old effects would go
    // beyond this.
    for (const BlockEffects::Popup& popup : effects_.GetScorePopups())
      ASSERT_LE(popup.sprite->GetEffectCount(), 2u);
    if (frame == 350) {
      sprites350 = Sprites();
      scores350 = effects_.GetScorePopups().size();
      texts350 = effects_.GetTextPopups().size();
      blocksRefs350 = blocks->refCount;
    }
  }
  EXPECT_EQ(Sprites(), sprites350);
  EXPECT_EQ(effects_.GetScorePopups().size(), scores350);
  EXPECT_EQ(effects_.GetTextPopups().size(), texts350);
  EXPECT_EQ(blocks->refCount, blocksRefs350) << "reused sprites hand their old reference back";
  EXPECT_EQ(effects_.GetSpawnCount(), 2100);
  // One score on every fifth of 2100 frames makes 420.
  EXPECT_EQ(effects_.GetScoreCount(), 420);
}

TEST_F(BlockEffectsTest, PopupsRiseGrowAndFadeOverTime) {
  // The tick counter drives the rise and growth, the frame time the fade.
  struct Point {
    int elapsed;
    // Rise and scale run linearly over 750 ms and then hold; alpha falls by 1 over 1000 ms. At 375
    // ms, half way, the rise is 64 / 2 = 32, the scale 0.5 + 0.25 = 0.75 and alpha 1 - 0.375 =
    // 0.625. The last point shows that alpha is not clamped and goes on below zero.
    float rise, scale, alpha;
  } points[] = {
      {0, 0.0f, 0.5f, 1.0f},       {125, 64.0f / 6.0f, 0.5f + 0.5f / 6.0f, 0.875f},
      {375, 32.0f, 0.75f, 0.625f}, {750, 64.0f, 1.0f, 0.25f},
      {875, 64.0f, 1.0f, 0.125f},  {1000, 64.0f, 1.0f, 0.0f},
      {1250, 64.0f, 1.0f, -0.25f},
  };
  struct Kind {
    const char* name;
    std::function<void(BlockEffects&, Vector3)> show;
    // Returns a reference to the list inside the effects object, so the tests see its live state.
    // The lambdas spell out a reference return type for this; returning a copy would leave the
    // reference dangling.
    std::function<const std::vector<BlockEffects::Popup>&(const BlockEffects&)> list;
    std::wstring text;
    Ostrel::Color colour;
  } kinds[] = {{"score", [](BlockEffects& e, Vector3 at) { e.ShowScore(-128, at); },
                [](const BlockEffects& e) -> const auto& {return e.GetScorePopups();
}
, L"-128", { 1, 1, 0, 1 }
}
, {"text",
   [](BlockEffects& e, Vector3 at) {
     e.ShowText(L"Dob", {0.25f, 0.5f, 1.0f, 1.0f}, at);
   },
   [](const BlockEffects& e) -> const auto& {return e.GetTextPopups();
}
, L"Dob", { 0.25f, 0.5f, 1.0f, 1.0f }
}
,
}
;
for (const Kind& kind : kinds) {
  SCOPED_TRACE(kind.name);
  BlockEffects effects;  // works without Load: the character selection screen's name pop-ups
  const Vector3 at = {100.0f, -50.0f, 3.0f};
  kind.show(effects, at);
  ASSERT_EQ(kind.list(effects).size(), 1u);
  // References into the list hold for the whole loop because no further pop-up is shown that could
  // make the vector reallocate.
  const BlockEffects::Popup& popup = kind.list(effects)[0];
  const TextSprite& text = *popup.sprite;
  EXPECT_EQ(text.GetText(), kind.text);
  EXPECT_EQ(text.GetFontName(), L"PD_Font");
  EXPECT_EQ(text.GetAnchorH(), 1);  // centred
  EXPECT_EQ(text.GetAnchorV(), 1);
  int elapsed = 0;
  for (const Point& p : points) {
    SCOPED_TRACE(p.elapsed);
    // Moves on in steps of 125 ms up to the point's time, so those times must be multiples of 125.
    // The first point is checked before any update, straight after the pop-up is shown.
    while (elapsed < p.elapsed) {
      clock_.Advance(125);
      effects.Update(125);
      elapsed += 125;
    }
    EXPECT_FLOAT_EQ(text.x, at.x);
    EXPECT_NEAR(text.y, at.y + p.rise, 1e-3);
    EXPECT_FLOAT_EQ(text.z, at.z);
    EXPECT_NEAR(text.GetTextScale(), p.scale, 1e-5);
    EXPECT_NEAR(popup.alpha, p.alpha, 1e-5);
    EXPECT_NEAR(text.GetAlpha(), p.alpha, 1e-5);
    // The boundary belongs to the finished side: at 1000 ms alpha reaches 0 and the pop-up already
    // counts as finished.
    EXPECT_EQ(popup.IsFinished(), p.alpha <= 0.0f);
    ExpectGlyphAlpha(text, p.alpha);
    const Ostrel::Color c = text.GetGlyph(0)->GetColor(0);
    EXPECT_FLOAT_EQ(c.r, kind.colour.r);
    EXPECT_FLOAT_EQ(c.g, kind.colour.g);
    EXPECT_FLOAT_EQ(c.b, kind.colour.b);
    // Glyphs grow with the text: 8 texels each at full size.
    EXPECT_NEAR(text.GetGlyph(0)->GetWidth(), 8.0f * p.scale, 1e-3);
  }
  EXPECT_EQ(text.GetEffectCount(), 0u) << "the rise and growth have ended and gone";
}
}

TEST_F(BlockEffectsTest, FinishedPopupsAreReusedWithTheNewTextPlaceAndColour) {
  struct Kind {
    const char* name;
    std::function<void(BlockEffects&, int, Vector3)> show;  // the n-th pop-up
    std::function<const std::vector<BlockEffects::Popup>&(const BlockEffects&)> list;
    std::function<std::wstring(int)> text;
    // Differs from one text pop-up to the next, 0.1 for the first and 0.4 for the fourth, so a
    // reused sprite that kept its old colour is caught. Scores have the same red throughout.
    std::function<float(int)> red;  // the n-th pop-up's colour
  } kinds[] = {{"score", [](BlockEffects& e, int n, Vector3 at) { e.ShowScore(n * 8, at); },
                [](const BlockEffects& e) -> const auto& {return e.GetScorePopups();
}
, [](int n) { return std::to_wstring(n * 8); }, [](int) { return 1.0f; }
}
, {"text",
   [](BlockEffects& e, int n, Vector3 at) {
     e.ShowText(L"name" + std::to_wstring(n), {0.1f * static_cast<float>(n), 0, 1, 1}, at);
   },
   [](const BlockEffects& e) -> const auto& {return e.GetTextPopups();
}
, [](int n) { return L"name" + std::to_wstring(n); }, [](int n) { return 0.1f * static_cast<float>(n); }
}
,
}
;
for (const Kind& kind : kinds) {
  SCOPED_TRACE(kind.name);
  BlockEffects effects;
  effects.Load();
  auto at = [](int n) { return Vector3{10.0f * static_cast<float>(n), 0.0f, 1.0f}; };
  auto frames = [&](int count, double ms) {
    for (int i = 0; i < count; ++i) {
      clock_.Advance(static_cast<uint32_t>(ms));
      effects.Update(ms);
    }
  };
  kind.show(effects, 1, at(1));
  frames(4, 125);  // 500 ms
  kind.show(effects, 2, at(2));
  ASSERT_EQ(kind.list(effects).size(), 2u) << "two within one second use two sprites";
  // These point at the sprites, not at the list entries. A third pop-up may make the vector move
  // its entries, but the sprites they own stay where they are.
  const TextSprite* first = kind.list(effects)[0].sprite.get();
  const TextSprite* second = kind.list(effects)[1].sprite.get();
  // Now 875 ms after the first pop-up, whose alpha is 0.125: not finished, so the next request
  // must add a third sprite.
  frames(3, 125);
  kind.show(effects, 3, at(3));
  ASSERT_EQ(kind.list(effects).size(), 3u) << "the first has not quite faded";
  frames(1, 125);  // one second of updates since the first
  ASSERT_TRUE(kind.list(effects)[0].IsFinished());
  // Slot 0 is the one finished entry; the second pop-up is 500 ms old and the third 125 ms. The
  // fourth must take that slot and leave the list at three.
  kind.show(effects, 4, at(4));
  ASSERT_EQ(kind.list(effects).size(), 3u);
  EXPECT_EQ(kind.list(effects)[0].sprite.get(), first);
  EXPECT_EQ(kind.list(effects)[1].sprite.get(), second);
  EXPECT_EQ(first->GetText(), kind.text(4));
  EXPECT_FLOAT_EQ(first->GetGlyph(0)->GetColor(0).r, kind.red(4));
  EXPECT_FLOAT_EQ(kind.list(effects)[0].alpha, 1.0f);
  ExpectGlyphAlpha(*first, 1.0f);
  EXPECT_FLOAT_EQ(first->x, at(4).x);
  EXPECT_FLOAT_EQ(first->y, at(4).y);
  EXPECT_FLOAT_EQ(first->GetTextScale(), 0.5f);
  // Exactly one new rise and one new growth, started again from the new place and from half size.
  EXPECT_EQ(first->GetEffectCount(), 2u);
  frames(6, 125);  // 750 ms: risen from its new place
  EXPECT_FLOAT_EQ(first->y, at(4).y + 64.0f);
  EXPECT_FLOAT_EQ(first->GetTextScale(), 1.0f);
}
}

TEST_F(BlockEffectsTest, APopupShownAgainBeforeItsRiseEndedRisesOnce) {
  // The frame time can run ahead of the tick counter (here it alone moves): the pop-up has
  // faded while its rise is still under way.
  effects_.ShowScore(8, {0, 0, 0});
  // Fades the pop-up by a full second while the clock stands still, so its rise and growth are
  // still attached when the sprite is taken again.
  effects_.Update(1000);
  ASSERT_TRUE(effects_.GetScorePopups()[0].IsFinished());
  ASSERT_EQ(effects_.GetScorePopups()[0].sprite->GetEffectCount(), 2u);
  effects_.ShowScore(32, {200, 100, 0});
  ASSERT_EQ(effects_.GetScorePopups().size(), 1u);
  const TextSprite& text = *effects_.GetScorePopups()[0].sprite;
  EXPECT_EQ(text.GetEffectCount(), 2u);
  Frame(375);
  EXPECT_FLOAT_EQ(text.x, 200.0f);
  // Half of the 750 ms rise from the new y: 100 + 32 = 132. A leftover of the first rise would
  // disturb this height.
  EXPECT_FLOAT_EQ(text.y, 132.0f);
}

TEST_F(BlockEffectsTest, UnloadReleasesEverythingOnceAndTwiceIsSafe) {
  effects_.Load();
  TextureRecord* blocks = effects_.GetSpriteMap().at(0).texture;
  TextureRecord* explosion = effects_.GetSpriteMap().at(6).texture;
  ASSERT_NE(blocks, nullptr);
  ASSERT_NE(explosion, nullptr);
  Ostrel::TextureManager::AddReference(blocks);  // someone else's reference keeps the records alive
  Ostrel::TextureManager::AddReference(explosion);
  // One reference from Load for the whole sheet, however many kinds use it, and one from the test.
  EXPECT_EQ(blocks->refCount, 2);
  EXPECT_EQ(explosion->refCount, 2);

  effects_.Spawn(BlockEffects::kSmokeBlue, {0, 0, 0});
  effects_.Spawn(BlockEffects::kSmokeGreen, {0, 0, 0});
  effects_.Spawn(BlockEffects::kExplosion, {0, 0, 0});
  Frame(30);
  Frame(30);  // green smoke has ended and waits in the pool
  ASSERT_EQ(effects_.GetPool().size(), 1u);
  // Load's and the test's references plus one for each smoke sprite, 2 + 2 = 4; the green one
  // still holds its reference while pooled. The explosion sheet has one sprite, hence 3.
  EXPECT_EQ(blocks->refCount, 4);
  EXPECT_EQ(explosion->refCount, 3);
  effects_.ShowScore(24, {0, 0, 0});
  effects_.ShowText(L"Kety", {1, 0, 0, 1}, {0, 0, 0});
  TextureRecord* font = effects_.GetScorePopups()[0].sprite->GetFontTexture();
  ASSERT_NE(font, nullptr);
  // Keeps the font record alive after Unload, so that its count can still be read below.
  Ostrel::TextureManager::AddReference(font);

  for (int pass = 0; pass < 2; ++pass) {  // Leave, then the destructor
    SCOPED_TRACE(pass);
    effects_.Unload();
    EXPECT_FALSE(effects_.IsLoaded());
    // What remains is the test's own reference. If the second pass released anything again, the
    // count would fall below 1.
    EXPECT_EQ(blocks->refCount, 1);
    EXPECT_EQ(explosion->refCount, 1);
    EXPECT_EQ(font->refCount, 1);
    EXPECT_TRUE(effects_.GetSpriteMap().empty());
    EXPECT_EQ(Sprites(), 0u);
    EXPECT_TRUE(effects_.GetScorePopups().empty());
    EXPECT_TRUE(effects_.GetTextPopups().empty());
  }
  effects_.Update(16);  // nothing left to touch
  // The counts of what was asked for stay for the callers' tests.
  EXPECT_EQ(effects_.GetSpawnCount(), 3);
  EXPECT_EQ(effects_.GetScoreCount(), 1);
  EXPECT_EQ(effects_.GetLastScore(), 24);

  // Entering again takes one reference per sheet, even when loaded twice.
  effects_.Load();
  effects_.Load();
  EXPECT_TRUE(effects_.IsLoaded());
  // The test's reference and one from loading: a second Load that took its own would make this 3.
  EXPECT_EQ(blocks->refCount, 2);
  EXPECT_EQ(explosion->refCount, 2);
  effects_.Unload();
  EXPECT_EQ(blocks->refCount, 1);
}

TEST_F(BlockEffectsTest, EffectsMayOutliveTheTextureManager) {
  // At shutdown the texture manager can go before the screen that owns the effects.
  auto effects = std::make_unique<BlockEffects>();
  effects->Load();
  effects->Spawn(BlockEffects::kSmokeBrown, {0, 0, 0});
  effects->Spawn(BlockEffects::kExplosion, {0, 0, 0});
  effects->ShowScore(1000, {0, 0, 0});
  effects->ShowText(L"Wix", {1, 1, 1, 1}, {0, 0, 0});
  // The sprites, pop-ups and sheets still hold references at this point, so Unload and the
  // destructor run with no manager to hand them to and must not bring one into being.
  Ostrel::TextureManager::DestroyInstance();
  effects->Unload();
  effects.reset();
  EXPECT_EQ(Ostrel::TextureManager::Existing(), nullptr) << "nothing made a new manager";
}
