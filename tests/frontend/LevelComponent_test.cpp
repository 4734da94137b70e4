/*
 * Checks the level button built from sprites: a frame that owns a backing, a thumbnail, a lock, a
 * label and three stars. The fixture registers the textures first and then builds the button, so
 * sizes and reference counts come from known art. The tests then drive its setters and hover
 * handlers and read the outcome back from the child sprites. One test builds the button without
 * art, and one destroys it to see that its texture references are returned.
 */
#include "frontend/LevelComponent.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/ColorSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "engine/render/TextureSprite.h"
#include "support/RenderScratch.h"

namespace {

// Textures as records: the level display, the lock, the star and a screenshot sheet of
// 1900 x 715 texels (ten cells a row, five rows).
class LevelComponentTest : public ::testing::Test {
 protected:
  // The textures must be registered before the component is made: it takes its references while
  // being built, and its frame gets 256 x 256 from PD_OP_L_DISPLAY.
  void SetUp() override {
    scratch_.Texture("PD_OP_L_DISPLAY", 256, 256, 0xFFFFFFFF);
    scratch_.Texture("PD_OP_L_LOCK", 128, 128, 0xFFFFFFFF);
    scratch_.Texture("PD_STAR", 32, 32, 0xFFFFFFFF);
    scratch_.Texture("PD_Level_Screenshots01", 1900, 715, 0xFFFFFFFF);
    level_ = std::make_unique<LevelComponent>();
  }

  static void ExpectColor(const Ostrel::ColorSprite* sprite, float r, float g, float b, float a) {
    for (int corner = 0; corner < 4; ++corner) {
      SCOPED_TRACE(corner);
      EXPECT_FLOAT_EQ(sprite->GetColor(corner).r, r);
      EXPECT_FLOAT_EQ(sprite->GetColor(corner).g, g);
      EXPECT_FLOAT_EQ(sprite->GetColor(corner).b, b);
      EXPECT_FLOAT_EQ(sprite->GetColor(corner).a, a);
    }
  }

  // Members are destroyed in reverse order, so level_ goes first, while scratch_ is still alive.
  // Keep this order.
  Testing::RenderScratch scratch_;
  std::unique_ptr<LevelComponent> level_;
};

}  // namespace

TEST_F(LevelComponentTest, BuildsTheFrameAndItsChildren) {
  EXPECT_EQ(level_->GetSprite(), level_.get());
  EXPECT_FLOAT_EQ(level_->GetWidth(), 256.0f) << "the frame takes the display's size";
  EXPECT_FLOAT_EQ(level_->GetHeight(), 256.0f);
  EXPECT_FALSE(level_->IsUnlocked());

  struct Child {
    const char* name;
    float w, h, x, y, z;
    bool visible;
  };
  const Child children[] = {{"bg", 200, 165, 0, 26, -5, true},
                            {"thumb", 190, 143, 0, 33, -5, true},
                            {"lock", 100, 100, 0, 30, -3, false}};
  for (const Child& c : children) {
    SCOPED_TRACE(c.name);
    Ostrel::SpriteBase* child = level_->FindChild(c.name);
    ASSERT_NE(child, nullptr);
    EXPECT_FLOAT_EQ(child->GetWidth(), c.w);
    EXPECT_FLOAT_EQ(child->GetHeight(), c.h);
    EXPECT_FLOAT_EQ(child->x, c.x);
    EXPECT_FLOAT_EQ(child->y, c.y);
    EXPECT_FLOAT_EQ(child->z, c.z);
    EXPECT_EQ(child->IsVisible(), c.visible);
  }
  EXPECT_EQ(level_->FindChild("bg"), level_->GetBacking());
  EXPECT_EQ(level_->FindChild("thumb"), level_->GetThumbnail());
  EXPECT_EQ(level_->FindChild("lock"), level_->GetLock());
  EXPECT_EQ(level_->FindChild("label"), level_->GetLabel());
  ExpectColor(level_->GetBacking(), 0, 0, 0, 1);
  ExpectColor(level_->GetLock(), 1, 1, 1, 0.7f);
  EXPECT_EQ(level_->GetLabel()->GetFontName(), L"PD_Font");
  EXPECT_FLOAT_EQ(level_->GetLabel()->z, -3.0f);

  ASSERT_EQ(level_->GetStars().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Ostrel::TextureSprite* star = level_->GetStars()[i];
    // The stars stand in a centred row 40 apart: i = 0, 1, 2 gives x = -40, 0, 40.
    EXPECT_FLOAT_EQ(star->x, i * 40.0f - 40.0f);
    EXPECT_FLOAT_EQ(star->y, -50.0f);
    EXPECT_FLOAT_EQ(star->z, 5.0f);
    EXPECT_FLOAT_EQ(star->GetWidth(), 32.0f);
    EXPECT_FALSE(star->IsVisible());
    EXPECT_EQ(star->GetParent(), level_.get());
  }
  // With the frame at z 3, everything but the stars lies behind it.
  level_->z = 3.0f;
  // Hidden children are sorted as well: the three stars in front are invisible here, and so is the
  // lock among the four behind (bg, thumb, lock, label).
  level_->SortChildren();
  EXPECT_EQ(level_->GetInFront().size(), 3u);
  EXPECT_EQ(level_->GetBehind().size(), 4u);
}

TEST_F(LevelComponentTest, HoverTintsTheFrame) {
  level_->OnHoverEnter(nullptr);
  ExpectColor(level_.get(), 1, 1, 0, 1);
  // A click must leave the hover tint alone; the colour goes back to white when the pointer
  // leaves.
  level_->OnClick(nullptr);
  ExpectColor(level_.get(), 1, 1, 0, 1);
  level_->OnHoverLeave(nullptr);
  ExpectColor(level_.get(), 1, 1, 1, 1);
}

TEST_F(LevelComponentTest, LockedAndUnlocked) {
  level_->SetLocked();
  EXPECT_FALSE(level_->IsUnlocked());
  // Locking recolours the backing to dark blue and swaps the thumbnail for the lock; unlocking has
  // to undo the three changes together.
  ExpectColor(level_->GetBacking(), 25.0f / 255, 25.0f / 255, 112.0f / 255, 1);
  EXPECT_TRUE(level_->GetLock()->IsVisible());
  EXPECT_FALSE(level_->GetThumbnail()->IsVisible());
  level_->SetUnlocked();
  EXPECT_TRUE(level_->IsUnlocked());
  ExpectColor(level_->GetBacking(), 0, 0, 0, 1);
  EXPECT_FALSE(level_->GetLock()->IsVisible());
  EXPECT_TRUE(level_->GetThumbnail()->IsVisible());
  level_->SetLocked();
  EXPECT_FALSE(level_->IsUnlocked());
}

TEST_F(LevelComponentTest, StarsBelowTheCountShow) {
  // Star i shows when i < n, so 2 shows stars 0 and 1. Counts outside 0 to 3 are accepted: 7 shows
  // the whole row and -1 shows none.
  const struct {
    int n;
    bool shown[3];
  } cases[] = {{0, {false, false, false}}, {1, {true, false, false}}, {2, {true, true, false}},
               {3, {true, true, true}},    {7, {true, true, true}},   {-1, {false, false, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    // Starting from three lit stars makes the smaller counts prove that stars are switched off
    // again, not merely left dark.
    level_->SetStars(3);
    level_->SetStars(c.n);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(level_->GetStars()[i]->IsVisible(), c.shown[i]) << i;
  }
}

TEST_F(LevelComponentTest, ThumbnailShowsItsCell) {
  // A cell is 190 x 143 and a row holds ten. Cell 13 is column 3 of row 1, so x = 3 * 190 = 570
  // and y = 143; cell 47 is column 7 of row 4, so x = 1330 and y = 572.
  const struct {
    int cell;
    int x, y;
  } cases[] = {{0, 0, 0}, {9, 1710, 0}, {10, 0, 143}, {13, 570, 143}, {47, 1330, 572}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    level_->SetThumbnail(c.cell);
    const Ostrel::SpriteDef def = level_->GetThumbnail()->GetSpriteDef();
    EXPECT_EQ(def.x, c.x);
    EXPECT_EQ(def.y, c.y);
    EXPECT_EQ(def.width, 190);
    EXPECT_EQ(def.height, 143);
    // The cell's y counts down from the top of the sheet while v counts up from the bottom, hence
    // the 1 - y / 715. For cell 13 the top is 1 - 143 / 715 = 0.8 and the bottom 1 - 286 / 715 =
    // 0.6.
    const float* uv = level_->GetThumbnail()->GetUVs();
    EXPECT_NEAR(uv[0], c.x / 1900.0f, 1e-6);                // left
    EXPECT_NEAR(uv[2], (c.x + 190) / 1900.0f, 1e-6);        // right
    EXPECT_NEAR(uv[5], 1.0f - c.y / 715.0f, 1e-6);          // top
    EXPECT_NEAR(uv[1], 1.0f - (c.y + 143) / 715.0f, 1e-6);  // bottom
  }
  EXPECT_FLOAT_EQ(level_->GetThumbnail()->GetWidth(), 190.0f) << "the size stays";
}

TEST_F(LevelComponentTest, HoldsOneReferenceOfEachTextureAndGivesThemBack) {
  Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
  EXPECT_EQ(textures->GetLiveTextureCount(), 4);
  // The three stars share one texture but hold a reference each: 1 + 1 + 1 + 3 = 6 references on 4
  // textures. The black backing holds none.
  EXPECT_EQ(textures->GetReferenceCount(), 6) << "frame, thumbnail, lock and three stars";
  level_.reset();
  EXPECT_EQ(textures->GetLiveTextureCount(), 0);
  EXPECT_EQ(textures->GetReferenceCount(), 0);
}

TEST(LevelComponentNoArtTest, MissingArtLeavesEmptySprites) {
  // No texture is registered in this scratch, so the component is built with nothing to find.
  Testing::RenderScratch empty;
  LevelComponent bare;
  EXPECT_EQ(bare.GetThumbnail()->GetTexture(), nullptr);
  bare.SetThumbnail(13);  // no texture: nothing to frame, no crash
  bare.SetLocked();
  bare.SetStars(2);
  // Visibility is state of the sprite and does not depend on its having a texture.
  EXPECT_TRUE(bare.GetLock()->IsVisible());
}

TEST_F(LevelComponentTest, PointingAtAStarHitsTheButton) {
  level_->SetName("level1");
  level_->SetPosition({0.0f, 0.0f, 3.0f});
  level_->SetStars(3);
  level_->SortChildren();
  // These are the centres of the stars, which are in front of the frame and visible here. The hit
  // must still name the button, so that a star does not take the pointer away from it.
  for (float x : {-40.0f, 0.0f, 40.0f}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(level_->HitTest({0.0f, 0.0f, 0.0f}, x, -50.0f), level_.get());
  }
}
