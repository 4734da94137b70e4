/*
 * Checks two texture tiles that lie edge to edge along one axis and leapfrog to make an endless
 * band. Their places follow from direction, tile size and stored position, so the tests set these
 * before they read tile coordinates. Updates move the tiles alone; the stored position stays as
 * the fixed point from which wrapping is measured.
 */
#include "engine/render/ScrollingSprite.h"

#include <gtest/gtest.h>

#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "engine/render/TextureSprite.h"
#include "support/RenderScratch.h"

using namespace Ostrel;

namespace {

class ScrollingSpriteTest : public ::testing::Test {
 protected:
  // Unequal sides show up any mix-up of width and height.
  void SetUp() override { scratch_.Texture("strip", 64, 32, 0xFFFFFFFF); }
  Testing::RenderScratch scratch_;
};

}  // namespace

TEST_F(ScrollingSpriteTest, TilesSitEdgeToEdgeMoveAndWrapInEveryDirection) {
  struct Case {
    int direction;
    float tile2x, tile2y;  // relative to the stored position (10, 20)
    float dx, dy;          // movement of one 16 ms update at speed 8
  } cases[] = {
      {ScrollingSprite::kUp, 0, -32, 0, 2},
      {ScrollingSprite::kDown, 0, 32, 0, -2},
      {ScrollingSprite::kLeft, 64, 0, -2, 0},
      {ScrollingSprite::kRight, -64, 0, 2, 0},
  };
  for (const Case& c : cases) {
    ScrollingSprite s;
    // Set before the tiles are laid out, since it decides on which side tile 2 goes.
    s.direction = c.direction;
    s.speed = 8;
    s.SetTexture(L"strip");
    s.SetPosition(10, 20, 0);
    TextureSprite* t1 = s.GetTile1();
    TextureSprite* t2 = s.GetTile2();
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1->GetWidth(), 64);
    EXPECT_EQ(t1->GetHeight(), 32);
    EXPECT_EQ(t1->GetAnchorH(), 0);
    EXPECT_EQ(t1->GetAnchorV(), 0);
    EXPECT_EQ(t1->x, 10);
    EXPECT_EQ(t1->y, 20);
    EXPECT_EQ(t2->x, 10 + c.tile2x) << "direction " << c.direction;
    EXPECT_EQ(t2->y, 20 + c.tile2y) << "direction " << c.direction;

    s.Update(16);
    EXPECT_EQ(t1->x, 10 + c.dx);
    EXPECT_EQ(t1->y, 20 + c.dy);
    EXPECT_EQ(t2->x, 10 + c.tile2x + c.dx);
    // Tile 1 reaches one tile's length past the stored position and jumps to the other side.
    const int steps = (c.dx != 0 ? 64 : 32) / 2;
    // For kUp it takes 32 / 2 = 16 updates, one of them done above: tile 1 gets to 20 + 32 = 52
    // and jumps to 20 - 32 = -12, while tile 2 arrives at 20.
    for (int i = 1; i < steps; ++i) s.Update(16);
    // c.dx / 2 is just the sign of the movement.
    EXPECT_EQ(t1->x, 10 - (c.dx != 0 ? 64 * c.dx / 2 : 0)) << "direction " << c.direction;
    EXPECT_EQ(t1->y, 20 - (c.dy != 0 ? 32 * c.dy / 2 : 0)) << "direction " << c.direction;
    EXPECT_EQ(t2->x, 10);
    EXPECT_EQ(t2->y, 20);
    EXPECT_EQ(s.GetStoredPosition().x, 10);
  }
}

TEST_F(ScrollingSpriteTest, ASetSizeAndThePositionOutliveTheUpload) {
  ScrollingSprite s;
  s.speed = 8;
  s.SetTexture(L"strip");
  s.SetSize(100, 50);
  s.SetPosition(0, 0, 0);
  TextureManager::GetInstance()->ProcessUploads();
  EXPECT_EQ(scratch_.Uploads(), 1);
  // The uploaded texture is 64 x 32 and must not replace the size set by hand.
  EXPECT_EQ(s.GetTile1()->GetWidth(), 100);
  EXPECT_EQ(s.GetTile2()->GetHeight(), 50);
  EXPECT_EQ(s.GetTile2()->x, -100);
  // The size goes to the tiles; the sprite's own width stays at 1.
  EXPECT_EQ(s.GetWidth(), 1);
}

TEST_F(ScrollingSpriteTest, SpeedZeroStandsStill) {
  ScrollingSprite s;
  s.SetTexture(L"strip");
  s.SetPosition(5, 5, 0);
  s.Update(16);
  EXPECT_EQ(s.GetTile1()->x, 5);
  EXPECT_EQ(s.GetTile2()->x, 5 - 64);
}

TEST_F(ScrollingSpriteTest, ResetTilesFollowsANewDirection) {
  ScrollingSprite s;
  s.SetTexture(L"strip");
  s.SetPosition(0, 0, 0);
  s.direction = ScrollingSprite::kDown;
  s.ResetTiles();
  EXPECT_EQ(s.GetTile2()->x, 0);
  EXPECT_EQ(s.GetTile2()->y, 32);
}

TEST_F(ScrollingSpriteTest, HoldsAndReleasesThreeReferences) {
  TextureRecord* record = nullptr;
  {
    ScrollingSprite s;
    s.SetTexture(L"");
    EXPECT_EQ(s.GetTile1(), nullptr);
    s.SetTexture(L"strip");
    record = s.GetTexture();
    // One sprite with its two tiles accounts for three references.
    EXPECT_EQ(record->refCount, 3);
    s.SetTexture(L"strip");  // a second call gives the old references back
    EXPECT_EQ(record->refCount, 3);
  }
  // The count is read after the last reference is gone, so the record has to outlive the sprite.
  EXPECT_EQ(record->refCount, 0);
}
