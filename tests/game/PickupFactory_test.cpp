// The pickup sprite of every block type, and the factory's load cycle.

#include "game/PickupFactory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/render/AnimationSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "support/RenderScratch.h"

namespace {

// Gives each test a scratch texture and sprite sheet, with a factory that is not loaded yet, so a
// test can replace the sheet before calling Load. Members are destroyed in reverse order, so
// factory_ goes before scratch_, the source of what it loaded.
class PickupFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The strips are stacked down the texture: HELMUT is 36 high at 224, so the next one starts at
    // 260, and the last ends at 324, inside the 512.
    scratch_.Texture("PD_PICKUPS_ANIMATED", 512, 512, 0xFFFFFFFF);
    // Each strip its own frame count and delay, so the sprite is seen to come from the sheet.
    scratch_.Sheet("PD_PICKUPS_ANIMATED",
                   "ANIM ID_P_FART 81 3 0 0 32 32 0 ID_P_FART\n"
                   "ANIM ID_P_SCAFFOLD5 82 4 0 32 32 32 0 ID_P_SCAFFOLD5\n"
                   "ANIM ID_P_SCAFFOLD4 83 5 0 64 32 32 0 ID_P_SCAFFOLD4\n"
                   "ANIM ID_P_SCAFFOLD3 84 6 0 96 32 32 0 ID_P_SCAFFOLD3\n"
                   "ANIM ID_P_STAR 85 7 0 128 32 32 0 ID_P_STAR\n"
                   "ANIM ID_P_ROCKET 86 8 0 160 32 32 0 ID_P_ROCKET\n"
                   "ANIM ID_P_BOMB 87 9 0 192 32 32 0 ID_P_BOMB\n"
                   "ANIM ID_P_HELMUT 400 2 0 224 72 36 0 ID_P_HELMUT\n"
                   "ANIM ID_P_PARABOMB 89 10 0 260 32 32 0 ID_P_PARABOMB\n"
                   "ANIM ID_P_KICK 90 11 0 292 32 32 0 ID_P_KICK\n");
  }

  Testing::RenderScratch scratch_;
  PickupFactory factory_;
};

// What a block type should yield. The key is the PickupKey value, 0 where there is no pickup;
// frames and delay repeat the numbers of the scratch sheet in SetUp and must change together with
// it.
struct Expected {
  const wchar_t* sprite;  // null: no pickup
  int32_t key;
  float width;
  float height;
  int16_t frames;
  int32_t delay;
};

// By block type 0-30.
Expected ExpectedFor(int32_t type) {
  switch (type) {
    case SCAFFOLD_T5:
      return {L"ID_P_SCAFFOLD5", 2, 32, 32, 4, 82};
    case SCAFFOLD_T4:
      return {L"ID_P_SCAFFOLD4", 3, 32, 32, 5, 83};
    case SCAFFOLD_T3:
      return {L"ID_P_SCAFFOLD3", 4, 32, 32, 6, 84};
    case STAR:
      return {L"ID_P_STAR", 5, 32, 32, 7, 85};
    case ROCKET:
      return {L"ID_P_ROCKET", 6, 32, 32, 8, 86};
    case BOMB:
      return {L"ID_P_BOMB", 7, 32, 32, 9, 87};
    case HELMUT:
      return {L"ID_P_HELMUT", 8, 72, 36, 2, 400};
    case PARABOMB:
      return {L"ID_P_PARABOMB", 9, 32, 32, 10, 89};
    case KICK:
      return {L"ID_P_KICK", 10, 32, 32, 11, 90};
    case FART:
      return {L"ID_P_FART", 1, 32, 32, 3, 81};
    default:
      return {nullptr, 0, 0, 0, 0, 0};
  }
}

TEST_F(PickupFactoryTest, EveryBlockTypeGivesItsPickupOrNone) {
  factory_.Load();
  ASSERT_TRUE(factory_.IsLoaded());
  // Walks the enum as integers, so a block type added after FURNACE is not covered until this
  // bound and ExpectedFor are extended.
  for (int32_t type = EMPTY; type <= FURNACE; ++type) {
    SCOPED_TRACE(type);
    const Expected e = ExpectedFor(type);
    EXPECT_EQ(PickupFactory::PickupKey(type), e.key);
    // The unique_ptr owns the new sprite and frees it at the end of each turn. The position is the
    // cell's left edge and floor: x -128 becomes -112 below, while y and z pass through unchanged.
    std::unique_ptr<Ostrel::AnimationSprite> s(
        factory_.CreatePickupSprite(static_cast<BlockType>(type), {-128.0f, 64.0f, 5.0f}));
    if (!e.sprite) {
      EXPECT_EQ(s, nullptr);
      continue;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSpriteDef().name, e.sprite);
    EXPECT_EQ(s->GetSpriteDef().frameCount, e.frames) << "the grid shows the middle frame of the strip";
    EXPECT_EQ(s->GetTexture(), factory_.GetTexture());
    EXPECT_FLOAT_EQ(s->GetWidth(), e.width);
    EXPECT_FLOAT_EQ(s->GetHeight(), e.height);
    EXPECT_EQ(s->GetAnchorH(), 0);   // left
    EXPECT_EQ(s->GetAnchorV(), 2);   // bottom
    // The 16 is the same for the 72-wide HELMUT as for the 32-wide pickups; it is not worked out
    // from the sprite's width.
    EXPECT_FLOAT_EQ(s->x, -112.0f);  // 16 in from the cell's left edge
    EXPECT_FLOAT_EQ(s->y, 64.0f);
    EXPECT_FLOAT_EQ(s->z, 5.0f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->GetMode(), Ostrel::AnimationSprite::kLoop);
    EXPECT_EQ(s->GetFrame(), 0);
    EXPECT_EQ(s->GetDelay(), e.delay);
    EXPECT_FLOAT_EQ(s->velocityX, 0.0f);
  }
}

TEST_F(PickupFactoryTest, TheWeaponNumbersAreThePickupKeys) {
  // The player's weapon numbers and the HUD's weapon icons use these keys.
  EXPECT_EQ(PickupFactory::PickupKey(FART), 1);
  EXPECT_EQ(PickupFactory::PickupKey(ROCKET), 6);
  EXPECT_EQ(PickupFactory::PickupKey(BOMB), 7);
  EXPECT_EQ(PickupFactory::PickupKey(PARABOMB), 9);
  // One below and one above the valid range of 0 to 30: both give the no-pickup key, so a caller
  // may pass a number that is no block type.
  EXPECT_EQ(PickupFactory::PickupKey(-1), 0);
  EXPECT_EQ(PickupFactory::PickupKey(31), 0);
}

TEST_F(PickupFactoryTest, NothingBeforeLoadOrAfterUnload) {
  EXPECT_FALSE(factory_.IsLoaded());
  for (int32_t type = EMPTY; type <= FURNACE; ++type) {
    // Before Load even the types that have a pickup give null, so the result has to be checked
    // before it is used.
    EXPECT_EQ(factory_.MakePickupSprite(static_cast<BlockType>(type), {}), nullptr) << type;
  }
  factory_.Load();
  EXPECT_NE(factory_.MakePickupSprite(STAR, {}), nullptr);
  factory_.Unload();
  EXPECT_FALSE(factory_.IsLoaded());
  // After Unload both ways of making a sprite are back to null, as before the first Load.
  EXPECT_EQ(factory_.MakePickupSprite(STAR, {}), nullptr);
  EXPECT_EQ(factory_.CreatePickupSprite(STAR, {}), nullptr);
}

TEST_F(PickupFactoryTest, TheTextureIsHeldOnceAndPickupsKeepTheirOwnReference) {
  Ostrel::TextureParams params;
  // The test takes a reference of its own, which keeps the record alive so that refCount can still
  // be read after the factory and the sprite have let go.
  Ostrel::TextureRecord* texture =
      Ostrel::TextureManager::GetInstance()->RequestTexture(L"PD_PICKUPS_ANIMATED", params, nullptr);
  ASSERT_NE(texture, nullptr);
  // The baseline for the counts below: one more once the factory is loaded, two more with a
  // sprite, one more after Unload, and the baseline again when the sprite is gone.
  const int32_t refs = texture->refCount;
  factory_.Load();
  factory_.Load();  // a second Load holds nothing twice
  EXPECT_EQ(factory_.GetTexture(), texture);
  EXPECT_EQ(texture->refCount, refs + 1);

  std::unique_ptr<Ostrel::AnimationSprite> kept = factory_.MakePickupSprite(KICK, {});
  EXPECT_EQ(texture->refCount, refs + 2);
  factory_.Unload();
  // The second Unload must release nothing. If it dropped another reference, the count would be
  // back at refs while the sprite still uses the texture.
  factory_.Unload();
  EXPECT_EQ(texture->refCount, refs + 1) << "the pickup in the scene still shows";
  EXPECT_EQ(kept->GetTexture(), texture);
  kept.reset();
  EXPECT_EQ(texture->refCount, refs);
  // Gives back the reference requested at the start of the test.
  Ostrel::TextureManager::ReleaseTexture(texture);
}

TEST_F(PickupFactoryTest, APickupMissingFromTheSheetGivesNullAndTheOthersStay) {
  // Replaces the sheet from SetUp. This has to come before Load, where the factory takes in the
  // sheet.
  scratch_.Sheet("PD_PICKUPS_ANIMATED",
                 "ANIM ID_P_STAR 85 7 0 128 32 32 0 ID_P_STAR\n"
                 "ANIM ID_P_HELMUT 400 2 0 224 72 36 0 ID_P_HELMUT\n");
  factory_.Load();
  EXPECT_NE(factory_.MakePickupSprite(STAR, {}), nullptr);
  EXPECT_NE(factory_.MakePickupSprite(HELMUT, {}), nullptr);
  EXPECT_EQ(factory_.MakePickupSprite(ROCKET, {}), nullptr);
  EXPECT_EQ(factory_.MakePickupSprite(FART, {}), nullptr);
}

// Checks the sheet in the data folder instead of the hand-written one, with the scratch texture
// from SetUp still standing in for the image. Names and sizes must match ExpectedFor, but its
// frame counts and delays belong to the scratch sheet and are not compared.
TEST_F(PickupFactoryTest, TheGeneratedSheetHoldsEveryPickup) {
  std::ifstream file(std::string(PD_DATA_DIR) + "/sprites/PD_PICKUPS_ANIMATED.sdt");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  scratch_.Sheet("PD_PICKUPS_ANIMATED", text.str());
  factory_.Load();
  for (int32_t type = EMPTY; type <= FURNACE; ++type) {
    SCOPED_TRACE(type);
    const Expected e = ExpectedFor(type);
    std::unique_ptr<Ostrel::AnimationSprite> s = factory_.MakePickupSprite(static_cast<BlockType>(type), {});
    // Works both ways: a pickup missing from the sheet fails, and so does a sprite for a type that
    // should have none.
    ASSERT_EQ(s != nullptr, e.sprite != nullptr);
    if (!s) continue;
    EXPECT_EQ(s->GetSpriteDef().name, e.sprite);
    EXPECT_FLOAT_EQ(s->GetWidth(), e.width);
    EXPECT_FLOAT_EQ(s->GetHeight(), e.height);
    // HELMUT needs at least two frames to be animated at all; for the others a single frame will
    // do.
    EXPECT_GE(s->GetSpriteDef().frameCount, type == HELMUT ? 2 : 1);
  }
}

}  // namespace
