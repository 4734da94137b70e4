/*
 * Writes small particle definitions to scratch files, loads them into a ParticleSystem and checks
 * the fields, texture reference and effects that result. Definitions are Lua tables, so a key may
 * be absent or hold a value of another type, and each such case has a fixed outcome. Loading also
 * takes a reference on the texture, which the system must give back when it is destroyed. Effects
 * are built from a comma-separated list of names, with their parameters in separate keys.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleEffectRandomColor.h"
#include "engine/render/ParticleEffectResize.h"
#include "engine/render/ParticleEffectRotate.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "support/LogCapture.h"
#include "support/RenderScratch.h"

using namespace Ostrel;

namespace {

// Provides a 64 x 32 texture whose sheet has one sprite, ID_PUFF, at x 8 and y 4 with a size of 12
// x 10. The frame positions expected in the tests follow from these numbers.
class ParticleLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Texture("PT_Sheet", 64, 32, 0xFFFFFFFF);
    scratch_.Sheet("PT_Sheet", "ID_PUFF 8 4 12 10\n");
  }
  template <typename T>
  static int Count(const ParticleSystem& s) {
    int n = 0;
    // A dynamic_cast gives null for an effect of another type, so each match adds 1 and the rest
    // add 0.
    for (const auto& effect : s.GetEffects()) n += dynamic_cast<T*>(effect.get()) != nullptr;
    return n;
  }

  Testing::RenderScratch scratch_;
};

}  // namespace

TEST_F(ParticleLoadTest, AnEmptyOrMissingDefinitionGivesTheDefaults) {
  Testing::LogCapture log;
  scratch_.Particles("pt_empty", "");
  // A file that is there but sets nothing and a file that is not there must end in the same state;
  // only the missing one logs an error.
  for (const wchar_t* name : {L"pt_empty", L"pt_missing"}) {
    ParticleSystem s;
    s.Load(name);
    EXPECT_EQ(s.GetTexture(), nullptr);
    EXPECT_EQ(s.frameDef.width, 1);
    EXPECT_EQ(s.frameDef.height, 1);
    EXPECT_EQ(s.width, 10.0f);
    EXPECT_EQ(s.height, 10.0f);
    EXPECT_EQ(s.maxParticles, 10);
    EXPECT_EQ(s.generationRate, 1);
    EXPECT_EQ(s.generationFrequency, 0.0);
    EXPECT_EQ(s.lifeSpan, 500.0f);
    EXPECT_TRUE(s.looping);
    EXPECT_EQ(s.color.r + s.color.g + s.color.b + s.color.a, 4.0f);
    EXPECT_TRUE(s.GetEffects().empty());
  }
  EXPECT_TRUE(log.Contains("Lua Error: "));  // the missing file
}

TEST_F(ParticleLoadTest, ReadsEveryKey) {
  scratch_.Particles("pt_full",
                     "Texture = 'PT_Sheet', SpriteId = 'ID_PUFF', Frame = 2.7, Width = 4, Height = 6,\n"
                     "MaxParticles = 25.9, GenerationRate = 3, GenerationFrequency = 40, LifeSpan = 750,\n"
                     "PositionX = 1, PositionY = 2, PositionZ = 3, VelocityX = 0.1, VelocityY = 0.2,\n"
                     "MinSpreadX = -5, MaxSpreadX = 5, MinSpreadY = -6, MaxSpreadY = 6,\n"
                     "MinDeviationX = -0.01, MaxDeviationX = 0.01, MaxDeviationZ = 0.5,\n"
                     "AccelerationY = -0.001, ColorHex = 'FF000080', Looping = false");
  ParticleSprite sprite;
  ParticleSystem& s = *sprite.GetSystem();
  s.Load(L"pt_full");
  ASSERT_NE(s.GetTexture(), nullptr);
  // The system and its frameDef point to the same record, but together they count as one
  // reference.
  EXPECT_EQ(s.GetTexture()->refCount, 1);
  EXPECT_EQ(s.frameDef.texture, s.GetTexture());
  // Fractions are cut off, not rounded: 2.7 becomes 2 here, and MaxParticles 25.9 becomes 25
  // below.
  EXPECT_EQ(s.frame, 2);
  // Each frame lies one sprite width further right: 8 + 12 * 2 = 32.
  EXPECT_EQ(s.frameDef.x, 8 + 12 * 2);  // no spacing
  EXPECT_EQ(s.frameDef.y, 4);
  EXPECT_EQ(s.frameDef.width, 12);
  EXPECT_EQ(s.frameDef.height, 10);
  EXPECT_EQ(s.width, 4.0f);
  EXPECT_EQ(s.height, 6.0f);
  EXPECT_EQ(s.maxParticles, 25);
  EXPECT_EQ(s.generationRate, 3);
  EXPECT_EQ(s.savedRate, 3);
  EXPECT_EQ(s.generationFrequency, 40.0);
  EXPECT_EQ(s.generationTimer, 40.0);
  EXPECT_EQ(s.lifeSpan, 750.0f);
  EXPECT_EQ(s.position.z, 3.0f);
  EXPECT_FLOAT_EQ(s.velocity.y, 0.2f);
  EXPECT_EQ(s.minSpread.y, -6.0f);
  EXPECT_EQ(s.maxSpread.x, 5.0f);
  EXPECT_FLOAT_EQ(s.minDeviation.x, -0.01f);
  EXPECT_FLOAT_EQ(s.maxDeviation.z, 0.5f);
  EXPECT_FLOAT_EQ(s.acceleration.y, -0.001f);
  EXPECT_FALSE(s.looping);
  EXPECT_EQ(s.color.r, 1.0f);
  EXPECT_EQ(s.color.g, 0.0f);
  // ColorHex is read as red, green, blue, alpha, two digits each, so the last pair, 80, is 128 of
  // 255.
  EXPECT_FLOAT_EQ(s.color.a, 128.0f / 255.0f);
  sprite.Update(16.0);  // the timer starts full: the first update emits
  // The update of 16 alone is far short of the frequency of 40, but the timer was already at 40,
  // so one batch of GenerationRate = 3 particles appears.
  EXPECT_EQ(s.GetParticles().size(), 3u);
}

TEST_F(ParticleLoadTest, WholeTextureWithoutASpriteIdAndTheTextureGoesBackWithTheSystem) {
  scratch_.Particles("pt_whole", "Texture = 'PT_Sheet', Frame = 1");
  // Declared outside the block so that the count can be read after the system is gone; the record
  // itself outlives its last reference.
  TextureRecord* record = nullptr;
  {
    ParticleSystem s;
    s.Load(L"pt_whole");
    record = s.GetTexture();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(s.frameDef.width, 64);
    EXPECT_EQ(s.frameDef.height, 32);
    // Without a SpriteId the frame is the whole texture, and Frame = 1 still moves it by one
    // width: 0 + 64 * 1.
    EXPECT_EQ(s.frameDef.x, 64);
    s.Load(L"pt_whole");  // a second load keeps one reference, not two
    EXPECT_EQ(record->refCount, 1);
  }
  EXPECT_EQ(record->refCount, 0);
}

TEST_F(ParticleLoadTest, BuildsTheEffectsByName) {
  struct Case {
    const char* keys;
    int randomColor, resize, rotate;
  };
  // A repeated name builds one effect for each mention. Names must match in case, so "rotate" and
  // "RESIZE" build nothing, just like the unknown "Sparkle". Empty items between, before or after
  // commas are skipped.
  const Case cases[] = {
      {"Effects = 'Rotate,Rotate', RotateEffectParams = '1,2,3'", 0, 0, 2},
      {"Effects = 'rotate,RESIZE,Sparkle'", 0, 0, 0},
      {"Effects = ',Resize,,RandomColor,', ResizeEffectParams = '2,4,10', RandomColorEffectParams = "
       "'FF0000FF'",
       1, 1, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Each case gets a file name of its own, so no case can pick up the definition of an earlier
    // one.
    const std::string name = "pt_fx" + std::to_string(n++);
    scratch_.Particles(name, c.keys);
    ParticleSystem s;
    s.Load(std::wstring(name.begin(), name.end()));
    EXPECT_EQ(Count<ParticleEffectRandomColor>(s), c.randomColor);
    EXPECT_EQ(Count<ParticleEffectResize>(s), c.resize);
    EXPECT_EQ(Count<ParticleEffectRotate>(s), c.rotate);
  }
}

TEST_F(ParticleLoadTest, ReadsTheEffectParameters) {
  scratch_.Particles("pt_params",
                     "Effects = 'Resize,Rotate,RandomColor', ResizeEffectParams = ' 2.5, -4e1 ,10x',\n"
                     "RotateEffectParams = '0,360', RandomColorEffectParams = 'FF0000FF,00ff00ff,,bad'");
  ParticleSystem s;
  s.Load(L"pt_params");
  // The effects stand in the order of the list, which is what lets the casts below go by index.
  ASSERT_EQ(s.GetEffects().size(), 3u);
  auto* resize = dynamic_cast<ParticleEffectResize*>(s.GetEffects()[0].get());
  auto* rotate = dynamic_cast<ParticleEffectRotate*>(s.GetEffects()[1].get());
  auto* colors = dynamic_cast<ParticleEffectRandomColor*>(s.GetEffects()[2].get());
  ASSERT_TRUE(resize && rotate && colors);
  // Numbers may have spaces around them, an exponent or trailing letters: " 2.5" gives 2.5, " -4e1
  // " gives -40 and "10x" gives 10. The minimum may be larger than the maximum; the two are not
  // swapped.
  EXPECT_EQ(resize->GetMin(), 2.5f);
  EXPECT_EQ(resize->GetMax(), -40.0f);
  EXPECT_EQ(resize->GetSpeed(), 10.0f);
  // Two values only: all three 0.
  EXPECT_EQ(rotate->GetMin(), 0.0f);
  EXPECT_EQ(rotate->GetMax(), 0.0f);
  EXPECT_EQ(rotate->GetSpeed(), 0.0f);
  // The list has four items, but the empty one is skipped and "bad" still takes a place, which
  // leaves three.
  ASSERT_EQ(colors->GetColors().size(), 3u);
  EXPECT_EQ(colors->GetColors()[0].r, 1.0f);
  // Lower-case hex digits are read as well: 00ff00ff is opaque green.
  EXPECT_EQ(colors->GetColors()[1].g, 1.0f);
  EXPECT_EQ(colors->GetColors()[1].r, 0.0f);
  EXPECT_EQ(colors->GetColors()[2].r, 1.0f);  // "bad" is no colour: opaque white stays
  EXPECT_EQ(colors->GetColors()[2].g, 1.0f);
}

TEST_F(ParticleLoadTest, KeysOfTheWrongTypeTakeTheirDefaults) {
  scratch_.Particles("pt_types", "Looping = 0, MaxParticles = 'many', LifeSpan = '250', ColorHex = 12");
  ParticleSystem s;
  s.Load(L"pt_types");
  // Looping takes only a Lua boolean; the number 0 is not read as false, so the default true
  // stays.
  EXPECT_TRUE(s.looping);
  // "many" cannot be turned into a number, so the default of 10 stays, unlike '250' on the next
  // line.
  EXPECT_EQ(s.maxParticles, 10);
  EXPECT_EQ(s.lifeSpan, 250.0f);                                   // a numeric string is a number to Lua
  EXPECT_EQ(s.color.r + s.color.g + s.color.b + s.color.a, 4.0f);  // "12" is no 8-digit colour
}
