/*
 * Tests sprites that show a whole texture or a named region of a sheet: the texture coordinates
 * they work out, the size and definition they take on, and the references and callbacks they hold
 * with the texture manager. SetSprite ties a sprite to a texture record and a definition, and flip
 * and tiling then change the coordinates. The record is shared, so tiling sets wrap flags on it,
 * and a sprite gives its reference back when it changes texture or dies.
 */
#include "engine/render/TextureSprite.h"

#include <gtest/gtest.h>

#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "support/RenderScratch.h"

using namespace Ostrel;

namespace {

std::vector<float> UVs(const TextureSprite& s) { return std::vector<float>(s.GetUVs(), s.GetUVs() + 8); }

// Counts the texture callbacks it gets.
class CallbackProbe : public TextureSprite {
 public:
  // The counter belongs to the test, so it can be read after the probe is deleted.
  explicit CallbackProbe(int* calls) : calls_(calls) {}
  void OnTextureLoaded() override { ++*calls_; }

 private:
  int* calls_;
};

class TextureSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Texture("sheet", 256, 128, 0xFFFFFFFF);
    // FRAME gives x, y, width and height. For RUN, 40 is the delay, 3 the frame count and 16 16
    // the frame size.
    scratch_.Sheet("sheet", "FRAME 32 16 64 32\nANIM RUN 40 3 0 64 16 16 2 RUN\n");
  }
  Testing::RenderScratch scratch_;
  TextureParams params_;
};

}  // namespace

TEST_F(TextureSpriteTest, FrameCoordinatesFlipAndTiling) {
  TextureSprite s;
  // u runs from 32 / 256 = 0.125 to 96 / 256 = 0.375. v is measured from the bottom, so it runs
  // from 1 - 48 / 128 = 0.625 to 1 - 16 / 128 = 0.875.
  s.SetSprite(L"sheet", L"FRAME", params_, false);
  // x 32..96 of 256, y 16..48 from the top of 128.
  EXPECT_EQ(UVs(s), (std::vector<float>{0.125f, 0.625f, 0.375f, 0.625f, 0.125f, 0.875f, 0.375f, 0.875f}));
  s.SetFlip(true);
  EXPECT_EQ(UVs(s), (std::vector<float>{0.375f, 0.625f, 0.125f, 0.625f, 0.375f, 0.875f, 0.125f, 0.875f}));
  s.SetFlip(false);

  TextureSprite whole;
  whole.SetSprite(L"sheet", L"", params_, false);
  EXPECT_EQ(UVs(whole), (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
  whole.SetTiling(2, 3);
  EXPECT_EQ(UVs(whole), (std::vector<float>{0, 0, 2, 0, 0, 3, 2, 3}));
  EXPECT_TRUE(whole.GetTexture()->repeatS);
  EXPECT_TRUE(whole.GetTexture()->repeatT);
  // Mirrored and tiled: still two copies across, each mirrored.
  whole.SetFlip(true);
  EXPECT_EQ(UVs(whole), (std::vector<float>{2, 0, 0, 0, 2, 3, 0, 3}));
  // One copy across needs no repeat, so that flag is cleared while the other stays set.
  whole.SetTiling(1, 2);
  EXPECT_FALSE(whole.GetTexture()->repeatS);
  EXPECT_TRUE(whole.GetTexture()->repeatT);
}

TEST_F(TextureSpriteTest, SetSpriteTakesTheFrameAndResizesByScale) {
  TextureSprite s;
  s.scaleX = 2;
  s.scaleY = 0.5f;
  s.SetSprite(L"sheet", L"", params_, true);
  // The size is the texture's times the scale: 256 * 2 = 512 and 128 * 0.5 = 64.
  EXPECT_EQ(s.GetWidth(), 512);
  EXPECT_EQ(s.GetHeight(), 64);
  SpriteDef whole = s.GetSpriteDef();
  EXPECT_EQ(whole.frameCount, 0);
  EXPECT_EQ(whole.width, 256);
  EXPECT_EQ(whole.texture, s.GetTexture());

  s.SetSprite(L"sheet", L"RUN", params_, true);
  SpriteDef run = s.GetSpriteDef();
  EXPECT_EQ(run.name, L"RUN");
  EXPECT_EQ(run.frameCount, 3);
  EXPECT_EQ(run.delay, 40);
  EXPECT_EQ(s.GetWidth(), 32);
  EXPECT_EQ(s.GetHeight(), 8);

  // A name the sheet lacks: the default definition, pointed at the texture.
  s.SetSprite(L"sheet", L"NOPE", params_, false);
  SpriteDef missing = s.GetSpriteDef();
  EXPECT_EQ(missing.frameCount, 0);
  EXPECT_EQ(missing.width, 1);
  EXPECT_EQ(missing.texture, s.GetTexture());
  EXPECT_NE(s.GetTexture(), nullptr);
}

TEST_F(TextureSpriteTest, WithoutATextureItStaysAPlainRectangle) {
  TextureSprite s;
  s.SetSize(10, 10);
  s.SetSprite(L"no_such_texture", L"", params_, true);
  EXPECT_EQ(s.GetTexture(), nullptr);
  EXPECT_EQ(s.GetWidth(), 10);
  EXPECT_EQ(UVs(s), (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
  // Without a texture the request is ignored and the tiling stays at 1.
  s.SetTiling(4, 4);
  EXPECT_EQ(s.GetTilingU(), 1.0f);
}

TEST_F(TextureSpriteTest, HoldsOneReferenceAtATime) {
  TextureRecord* record = nullptr;
  {
    TextureSprite a;
    a.SetSprite(L"sheet", L"FRAME", params_, false);
    record = a.GetTexture();
    EXPECT_EQ(record->refCount, 1);
    // The old reference is dropped as the new one is taken, so the same texture counts once.
    a.SetSprite(L"sheet", L"RUN", params_, false);
    EXPECT_EQ(record->refCount, 1);
    TextureSprite b;
    b.SetTexture(record, true);
    EXPECT_EQ(record->refCount, 2);
    EXPECT_EQ(b.GetWidth(), 256);
    EXPECT_EQ(b.GetSpriteDef().width, 256);
    b.SetTexture(nullptr, true);
    EXPECT_EQ(record->refCount, 1);
    EXPECT_EQ(b.GetSpriteDef().width, 1);
    b.SetTexture(record, false);
  }
  // Each sprite returned its reference on destruction, and the record can still be read because
  // the manager keeps released textures.
  EXPECT_EQ(record->refCount, 0);
}

TEST_F(TextureSpriteTest, ASpriteDeletedBeforeTheUploadIsNeverCalledBack) {
  scratch_.Texture("first", 4, 4, 0xFF0000FF);
  scratch_.Texture("second", 4, 4, 0x00FF00FF);
  int deadCalls = 0, liveCalls = 0;
  auto dead = std::make_unique<CallbackProbe>(&deadCalls);
  dead->SetSprite(L"first", L"", params_, false);
  dead.reset();
  CallbackProbe live(&liveCalls);
  live.SetSprite(L"second", L"", params_, false);
  TextureManager::GetInstance()->ProcessUploads();
  EXPECT_EQ(scratch_.Uploads(), 2);
  EXPECT_EQ(deadCalls, 0);
  EXPECT_EQ(liveCalls, 1);
}
