/*
 * Checks how BlockFactory turns level weights into block types, and how it loads and releases the
 * sprites of those types. The weight tests replace the game's random source with fixed draws, so
 * that each roll from 1 to 100 can be chosen and the edges of the ranges hit exactly. The sheet
 * tests use generated files and follow the texture reference counts through Load and Unload.
 */
#include "game/BlockFactory.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "engine/util/Random.h"
#include "support/RenderScratch.h"

namespace {

// Feeds chosen 15-bit draws to the game's random source.
class FixedDraws {
 public:
  // The source keeps a pointer to this object, so the object must stay in place while it is
  // installed. Draws are handed out in turn and start over at the end; an empty list yields 0.
  FixedDraws() {
    Ostrel::SetRandomSource([this] { return draws_.empty() ? 0 : draws_[next_++ % draws_.size()]; });
  }
  // Takes the lambda out of the random source before the object it points to is gone.
  ~FixedDraws() { Ostrel::SetRandomSource({}); }
  void Set(std::vector<int> draws) {
    draws_ = std::move(draws);
    next_ = 0;
  }

 private:
  std::vector<int> draws_;
  size_t next_ = 0;
};

// Sets a single draw and asks for one type, so the result depends on that draw and the weights
// alone.
BlockType Draw(const BlockFactory& factory, FixedDraws& source, int draw) {
  source.Set({draw});
  return factory.RandomType();
}

// The first and last draws of some rolls (roll = trunc(draw / 32767 * 99 + 1) in single precision).
constexpr int kRoll1 = 0;
// Neighbouring draws on either side of a roll boundary: 16548 gives 50.997, cut to 50, and 16549
// just over 51. Roll 100 comes from the highest draw alone.
constexpr int kRoll50Last = 16548;
constexpr int kRoll51First = 16549;
constexpr int kRoll80Last = 26478;
constexpr int kRoll81First = 26479;
constexpr int kRoll99Last = 32766;
constexpr int kRoll100 = 32767;

}  // namespace

TEST(BlockFactoryTest, WeightsActAsPercentagesOfTheRoll) {
  FixedDraws source;
  BlockFactory factory;
  // RED takes rolls 1 to 50, BLUE 51 to 80, and the rest up to 100 falls to STANDARD. The draw
  // 0x8000 has its low 15 bits clear, so it acts as draw 0 and rolls 1.
  factory.SetWeights({{L"RED", 50}, {L"BLUE", 30}});
  const std::pair<int, BlockType> cases[] = {
      {kRoll1, RED},       {kRoll50Last, RED},       {kRoll51First, BLUE},
      {kRoll80Last, BLUE}, {kRoll81First, STANDARD}, {kRoll100, STANDARD},
      {0x7FFF + 1, RED},  // only the low 15 bits count
  };
  for (auto [draw, type] : cases) {
    SCOPED_TRACE(draw);
    EXPECT_EQ(Draw(factory, source, draw), type);
  }
}

TEST(BlockFactoryTest, NoUsableWeightsGiveStandard) {
  FixedDraws source;
  BlockFactory factory;
  for (const std::vector<LevelWeight>& weights :
       {std::vector<LevelWeight>{}, std::vector<LevelWeight>{{L"RED", 0}, {L"BLUE", -5}}}) {
    // Zero and negative weights get no entry, so the map stays empty and any roll falls through to
    // STANDARD.
    factory.SetWeights(weights);
    EXPECT_TRUE(factory.GetWeightMap().empty());
    for (int draw : {kRoll1, kRoll50Last, kRoll100}) EXPECT_EQ(Draw(factory, source, draw), STANDARD);
  }
}

TEST(BlockFactoryTest, SumsBeyondOneHundredAndExactlyNinetyNine) {
  FixedDraws source;
  BlockFactory factory;
  factory.SetWeights({{L"BOMB", 60}, {L"STAR", 40}, {L"KICK", 30}});  // KICK's range starts past 100
  EXPECT_EQ(Draw(factory, source, kRoll100), STAR);
  // KICK would own rolls 101 to 130. A sweep in steps of 97 samples the whole span of draws
  // without trying each one.
  for (int draw = 0; draw <= 0x7FFF; draw += 97) EXPECT_NE(Draw(factory, source, draw), KICK);

  // With a sum of 99, one roll is left over: 99 is still ROCKET, 100 is STANDARD.
  factory.SetWeights({{L"ROCKET", 99}});
  EXPECT_EQ(Draw(factory, source, kRoll99Last), ROCKET);
  EXPECT_EQ(Draw(factory, source, kRoll100), STANDARD);
}

TEST(BlockFactoryTest, ANameOnTwoLinesOwnsTwoRanges) {
  FixedDraws source;
  BlockFactory factory;
  factory.SetWeights({{L"FART", 20}, {L"BLUE", 0}, {L"SCAFFOLD", 30}, {L"FART", 25}});
  // The keys are running sums, each the last roll of its range: 20, 20 + 30 = 50, 50 + 25 = 75.
  // BLUE's zero adds no entry, and FART wins both 1 to 20 and 51 to 75.
  const std::map<int64_t, BlockType> expected = {{20, FART}, {50, SCAFFOLD}, {75, FART}};
  EXPECT_EQ(factory.GetWeightMap(), expected);
  factory.SetWeights({{L"HELMUT", 10}});  // each call starts afresh
  EXPECT_EQ(factory.GetWeightMap(), (std::map<int64_t, BlockType>{{10, HELMUT}}));
}

TEST(BlockFactoryTest, HugeWeightsDoNotOverflowTheSum) {
  BlockFactory factory;
  factory.SetWeights({{L"RED", INT32_MAX}, {L"BLUE", INT32_MAX}, {L"FART", 1}});
  // The last sum is 4294967295, beyond a signed 32-bit integer, so the keys must be added up in 64
  // bits.
  const std::map<int64_t, BlockType> expected = {
      {INT32_MAX, RED}, {int64_t{2} * INT32_MAX, BLUE}, {int64_t{2} * INT32_MAX + 1, FART}};
  EXPECT_EQ(factory.GetWeightMap(), expected);
}

TEST(BlockFactoryTest, TypeFromNameMatchesWholeNamesCaseSensitively) {
  const std::pair<const wchar_t*, BlockType> cases[] = {
      {L"STANDARD", STANDARD},
      {L"SCAFFOLD", SCAFFOLD},
      {L"SCAFFOLD_T5", SCAFFOLD_T5},
      {L"SCAFFOLD_T4", SCAFFOLD_T4},
      {L"SCAFFOLD_T3", SCAFFOLD_T3},
      {L"STAR", STAR},
      {L"ROCKET", ROCKET},
      {L"BOMB", BOMB},
      {L"HELMUT", HELMUT},
      {L"PARABOMB", PARABOMB},
      {L"KICK", KICK},
      {L"BLUE", BLUE},
      {L"ACTIVATOR_BLUE", ACTIVATOR_BLUE},
      {L"RED", RED},
      {L"ACTIVATOR_RED", ACTIVATOR_RED},
      {L"FART", FART},
      {L"red", STANDARD},
      {L"", STANDARD},
      {L"REINCARNATION", STANDARD},
      {L"EMPTY", STANDARD},
      {L"FURNACE", STANDARD},
      {L"RED ", STANDARD},
      {L"SCAFFOLD_T", STANDARD},
  };
  for (auto [name, type] : cases)
    EXPECT_EQ(BlockFactory::TypeFromName(name), type) << std::wstring(name).size();
}

class BlockFactorySheetsTest : public ::testing::Test {
 protected:
  // Just four ids are defined, so that the lookup of another type's sprite, such as BOMB's, can be
  // tested as missing.
  void SetUp() override {
    scratch_.Texture("PD_BLOCKS", 64, 64, 0xFFFFFFFF);
    scratch_.Texture("PD_BLOCKS_ANIMATED", 64, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_BLOCKS",
                   "ID_STANDARD 0 0 64 64\nID_ROCKET 64 0 64 64\nID_REINCARNATION 128 0 64 64\n");
    scratch_.Sheet("PD_BLOCKS_ANIMATED", "ANIM ID_FART 40 4 0 64 64 64 0 ID_FART\n");
  }
  Testing::RenderScratch scratch_;
};

TEST_F(BlockFactorySheetsTest, LoadFillsTheSpriteMapFromBothSheets) {
  BlockFactory factory;
  factory.Load();
  Ostrel::SpriteDef rocket = factory.GetBlockSprite(ROCKET);
  EXPECT_EQ(rocket.name, L"ID_ROCKET");
  EXPECT_EQ(rocket.x, 64);
  ASSERT_NE(rocket.texture, nullptr);
  Ostrel::SpriteDef fart = factory.GetBlockSprite(FART);
  EXPECT_EQ(fart.frameCount, 4);
  ASSERT_NE(fart.texture, nullptr);
  EXPECT_NE(fart.texture, rocket.texture);
  EXPECT_EQ(factory.GetBlockSprite(REINCARNATION).x, 128);
  // A sprite id the sheet lacks is stored as the default definition.
  EXPECT_EQ(factory.GetBlockSprite(BOMB).name, L"");
  EXPECT_EQ(factory.GetBlockSprite(BOMB).width, 1);
  // Types without an entry: the default definition, without a texture.
  for (int type : {0, 18, 20, 30, -1, 31}) {
    // Looking up a type that has no entry, negative ones included, must give the default
    // definition and not fail.
    Ostrel::SpriteDef none = factory.GetBlockSprite(type);
    EXPECT_EQ(none.name, L"");
    EXPECT_EQ(none.width, 1);
    EXPECT_EQ(none.height, 1);
    EXPECT_EQ(none.delay, 30);
    EXPECT_EQ(none.texture, nullptr);
  }
}

TEST_F(BlockFactorySheetsTest, UnloadReleasesEachSheetOnce) {
  BlockFactory factory;
  EXPECT_EQ(factory.GetBlockSprite(STANDARD).name, L"");  // before Load
  factory.Load();
  Ostrel::TextureRecord* blocks = factory.GetBlockSprite(STANDARD).texture;
  Ostrel::TextureRecord* animated = factory.GetBlockSprite(FART).texture;
  ASSERT_NE(blocks, nullptr);
  ASSERT_NE(animated, nullptr);
  Ostrel::TextureManager::AddReference(blocks);  // someone else's reference keeps the records alive
  Ostrel::TextureManager::AddReference(animated);
  // Load's single reference for the sheet plus the test's. The definitions handed out carry the
  // texture pointer without adding to the count.
  EXPECT_EQ(blocks->refCount, 2);
  EXPECT_EQ(animated->refCount, 2);
  // Gives Unload some weights to clear; the map would otherwise be empty anyway.
  factory.SetWeights({{L"RED", 50}});
  factory.Unload();
  EXPECT_EQ(blocks->refCount, 1);
  EXPECT_EQ(animated->refCount, 1);
  EXPECT_TRUE(factory.GetWeightMap().empty());
  EXPECT_EQ(factory.GetBlockSprite(STANDARD).name, L"");
  factory.Unload();  // the destructor's Unload after the screen's Leave
  // A second release of the sheet would take away the test's own reference and leave 0.
  EXPECT_EQ(blocks->refCount, 1);
  EXPECT_EQ(animated->refCount, 1);
}
