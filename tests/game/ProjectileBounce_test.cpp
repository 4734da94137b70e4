// Bombs and debris against a block: the touch test, the four bounces and the bomb's fuse.

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/ProjectileFixture.h"

namespace {

using Testing::kRestingBlock;
using Testing::kTile;

class ProjectileBounceTest : public Testing::ProjectileFixture {
 protected:
  // One projectile of the kind at (x, y) with the given speed.
  Projectile& Throw(int32_t kind, float x, float y, float vx, float vy) {
    // Spawn gives the kind its own launch speed, so the wanted speed is written over it
    // afterwards.
    projectiles_.Spawn(kind, {x, y, 4.0f}, false);
    Projectile& p = Newest();
    p.sprite->velocityX = vx;
    p.sprite->velocityY = vy;
    return p;
  }
};

TEST_F(ProjectileBounceTest, BouncesOffEachSideOfABlock) {
  // The block in (10, 5): x 0..64, y -128..-64. Bombs are 32 x 32, debris 16 x 16, both centred,
  // and the touch test shrinks them by 8 on every side; equal edges touch.
  const float bx = Testing::CellLeft(10);
  const float by = Testing::CellFloor(5);
  struct Case {
    const char* what;
    int32_t kind;
    float x, y, vx, vy;
    float endX, endY, endVx, endVy;
  };
  // A bounce sets the projectile 12 clear of the touching position and reverses and halves the
  // speed on that axis alone. A bomb's shrunk box reaches 8 from its centre, so it touches at bx -
  // 8, ends at bx - 8 - 12 = bx - 20, and 0.34 becomes -0.17. Debris shrinks to a point, touches
  // at bx itself and ends at bx - 12. The new place is measured from the block, not from the
  // contact: by + 60 and by + 72 both end at by + 84. A bomb touching just the lower corner keeps
  // its course.
  const Case cases[] = {
      {"bomb hits the left side", PROJECTILE_BOMB, bx - 8, by + 20, 0.34f, 0.1f, bx - 20, by + 20, -0.17f,
       0.1f},
      {"bomb hits the right side", PROJECTILE_BOMB, bx + 72, by + 20, -0.34f, 0.1f, bx + 84, by + 20, 0.17f,
       0.1f},
      {"bomb lands on top", PROJECTILE_BOMB, bx + 32, by + 72, 0.34f, -0.2f, bx + 32, by + 84, 0.34f, 0.1f},
      {"bomb hits the underside", PROJECTILE_BOMB, bx + 32, by - 8, 0.1f, 0.3f, bx + 32, by - 20, 0.1f,
       -0.15f},
      {"bomb high on the side lands on top", PROJECTILE_BOMB, bx - 8, by + 60, 0.3f, -0.2f, bx - 8, by + 84,
       0.3f, 0.1f},
      {"bomb under the right edge goes back down", PROJECTILE_BOMB, bx + 60, by - 8, 0.3f, 0.2f, bx + 60,
       by - 20, 0.3f, -0.1f},
      {"bomb a hair away", PROJECTILE_BOMB, bx - 8.01f, by + 20, 0.34f, 0.1f, bx - 8.01f, by + 20, 0.34f,
       0.1f},
      {"bomb beside the corner, below", PROJECTILE_BOMB, bx - 8, by - 8, 0.3f, 0.2f, bx - 8, by - 8, 0.3f,
       0.2f},
      {"debris hits the left side", PROJECTILE_DEBRIS, bx, by + 20, 0.5f, 0.1f, bx - 12, by + 20, -0.25f,
       0.1f},
      {"debris lands on top", PROJECTILE_DEBRIS, bx + 10, by + 64, 0.5f, -0.4f, bx + 10, by + 76, 0.5f, 0.2f},
      {"debris just beside", PROJECTILE_DEBRIS, bx - 0.01f, by + 20, 0.5f, 0.1f, bx - 0.01f, by + 20, 0.5f,
       0.1f},
  };
  Place(10, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reloading clears the last case's projectile, so this one meets the block alone.
    projectiles_.Unload();
    projectiles_.Load(nullptr);
    Projectile& p = Throw(c.kind, c.x, c.y, c.vx, c.vy);
    p.fuse = 1.0f;  // no explosion here
    projectiles_.CollideWithBlock(CellAt(10, 5));
    const Ostrel::AnimationSprite& s = *p.sprite;
    EXPECT_FLOAT_EQ(s.x, c.endX);
    EXPECT_FLOAT_EQ(s.y, c.endY);
    EXPECT_FLOAT_EQ(s.z, 4.0f);
    EXPECT_FLOAT_EQ(s.velocityX, c.endVx);
    EXPECT_FLOAT_EQ(s.velocityY, c.endVy);
  }
}

TEST_F(ProjectileBounceTest, BombFuseBurnsByWhatItTouches) {
  struct Case {
    const char* what;
    std::vector<uint16_t> contacts;  // the cell flags of each contact in turn
    int explodesAt;                  // contact number, 0 for none
  };
  const uint16_t block = kRestingBlock;
  const uint16_t falling = CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE | CELL_BOUNCY;
  // A fresh bomb has a fuse of 0.3, and contact with a block or a pickup uses up all of it. A
  // level tile burns about 0.1, so three tiles leave no more than a float rounding remainder and
  // the fourth ends it. After one tile about 0.2 is left, less than a block takes.
  const Case cases[] = {
      {"a resting block at once", {block}, 1},
      {"a falling block at once", {falling}, 1},
      {"three level tiles leave a sliver of fuse", {kTile, kTile, kTile}, 0},
      {"the fourth tile sets it off", {kTile, kTile, kTile, kTile}, 4},
      {"a tile, then a block", {kTile, block}, 2},
      {"a pickup is no level tile", {kPickup}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    projectiles_.Unload();
    projectiles_.Load(nullptr);
    Projectile& bomb =
        Throw(PROJECTILE_BOMB, Testing::CellLeft(10) + 32, Testing::CellFloor(5) + 72, 0.0f, -0.2f);
    int explodedAt = 0;
    for (size_t i = 0; i < c.contacts.size() && explodedAt == 0; ++i) {
      // The cell is rebuilt with this contact's flags. The bomb has to be put back as well,
      // because the last bounce left it at + 84, out of reach of the block.
      EmptyGrid();
      Place(10, 5, STANDARD, c.contacts[i]);
      bomb.sprite->SetPosition(
          {Testing::CellLeft(10) + 32, Testing::CellFloor(5) + 72, 4.0f});  // touching the top
      projectiles_.CollideWithBlock(CellAt(10, 5));
      if (bomb.finished) explodedAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(explodedAt, c.explodesAt);
    if (c.explodesAt == 0) {
      EXPECT_GT(bomb.fuse, 0.0f);
      EXPECT_LT(bomb.fuse, 1e-6f);
      EXPECT_EQ(projectiles_.GetActiveCount(), 1u);
    } else {
      // Four debris at the bomb's centre after its last bounce, thrown up.
      ASSERT_EQ(projectiles_.GetActiveCount(), 5u);
      // Index 0 is the spent bomb, which stays in the active list until the next Update; hence the
      // count of five and the loop from 1.
      for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(At(i).kind, PROJECTILE_DEBRIS);
        EXPECT_FLOAT_EQ(SpriteAt(i).x, Testing::CellLeft(10) + 32);
        EXPECT_FLOAT_EQ(SpriteAt(i).y, Testing::CellFloor(5) + 84);
        EXPECT_FLOAT_EQ(SpriteAt(i).velocityY, 0.4f);
      }
      // A frame of 0 ms clears out the finished bomb without moving the debris or burning its
      // fuse.
      Frames(1, 0.0);
      EXPECT_EQ(projectiles_.GetActiveCount(), 4u) << "the bomb is pooled";
      EXPECT_EQ(projectiles_.GetPoolCount(), 1u);
    }
  }
}

TEST_F(ProjectileBounceTest, AnExplosionEndsTheCellsTurnAndABombGoesOffOnce) {
  Place(10, 5);
  Place(11, 5);
  // Two bombs on the block in (10, 5); the second one also touches (11, 5).
  Projectile& first =
      Throw(PROJECTILE_BOMB, Testing::CellLeft(10) + 20, Testing::CellFloor(5) + 72, 0.0f, -0.2f);
  // Its shrunk box reaches 8 to either side of the border between the two cells, so it touches
  // both blocks.
  Projectile& second = Throw(PROJECTILE_BOMB, Testing::CellLeft(11), Testing::CellFloor(5) + 72, 0.0f, -0.2f);
  projectiles_.CollideWithBlock(CellAt(10, 5));
  EXPECT_TRUE(first.finished);
  EXPECT_FALSE(second.finished) << "the cell is done with for this pass";
  EXPECT_FLOAT_EQ(second.sprite->y, Testing::CellFloor(5) + 72) << "not even bounced";
  // Two bombs, one of them spent, and four debris.
  EXPECT_EQ(projectiles_.GetActiveCount(), 6u);

  // The first bomb, gone off but not yet pooled, sits on (11, 5) too: it neither bounces nor
  // explodes a second time. The second one does.
  first.sprite->SetPosition({Testing::CellLeft(11) + 32, Testing::CellFloor(5) + 72, 4.0f});
  projectiles_.CollideWithBlock(CellAt(11, 5));
  EXPECT_FLOAT_EQ(first.sprite->y, Testing::CellFloor(5) + 72);
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(projectiles_.GetActiveCount(), 10u) << "four debris per explosion, no more";
}

TEST_F(ProjectileBounceTest, RocketsAndParabombsDoNotBounceAndDebrisNeverExplodes) {
  Place(10, 5);
  Projectile& rocket =
      Throw(PROJECTILE_ROCKET, Testing::CellLeft(10) - 8, Testing::CellFloor(5) + 20, 0.3f, 0.0f);
  Projectile& parabomb =
      Throw(PROJECTILE_PARABOMB, Testing::CellLeft(10) + 32, Testing::CellFloor(5) + 72, 0.0f, -0.4f);
  Projectile& debris =
      Throw(PROJECTILE_DEBRIS, Testing::CellLeft(10) + 32, Testing::CellFloor(5) + 64, 0.0f, -0.4f);
  // Ten block contacts would use up a bomb's fuse many times over. The debris is put back each
  // time because its bounce lifts it off the block.
  for (int i = 0; i < 10; ++i) {
    debris.sprite->SetPosition({Testing::CellLeft(10) + 32, Testing::CellFloor(5) + 64, 4.0f});
    projectiles_.CollideWithBlock(CellAt(10, 5));
  }
  // From this same spot a bomb would be sent back to - 20.
  EXPECT_FLOAT_EQ(rocket.sprite->x, Testing::CellLeft(10) - 8);
  EXPECT_FLOAT_EQ(rocket.sprite->velocityX, 0.3f);
  EXPECT_FLOAT_EQ(parabomb.sprite->y, Testing::CellFloor(5) + 72);
  EXPECT_FALSE(debris.finished);
  EXPECT_FLOAT_EQ(debris.fuse, 0.3f);
  EXPECT_EQ(projectiles_.GetActiveCount(), 3u);
}

TEST_F(ProjectileBounceTest, NothingBouncesOrBurnsWhileNoTimePasses) {
  // Touching the block's lower corner, where no bounce moves it away: every contact burns.
  Place(10, 5);
  Projectile& bomb = Throw(PROJECTILE_BOMB, Testing::CellLeft(10) - 8, Testing::CellFloor(5) - 8, 0.0f, 0.0f);
  // Enough for three block contacts at 0.3 each; the fourth would set the bomb off, so twenty
  // leave no doubt whether they counted.
  bomb.fuse = 1.0f;
  for (int i = 0; i < 20; ++i) {
    // The collision pass goes by the length of the last Update: after one of 0 ms, a contact burns
    // nothing.
    projectiles_.Update(0.0);
    projectiles_.CollideWithBlock(CellAt(10, 5));
  }
  EXPECT_FLOAT_EQ(bomb.fuse, 1.0f);
  EXPECT_FALSE(bomb.finished);

  projectiles_.Update(16.0);
  // Set again so that this is the same corner touch, whatever the frame did to the position.
  bomb.sprite->SetPosition({Testing::CellLeft(10) - 8, Testing::CellFloor(5) - 8, 4.0f});
  projectiles_.CollideWithBlock(CellAt(10, 5));
  // One contact burned 0.3 of the 1.0.
  EXPECT_FLOAT_EQ(bomb.fuse, 0.7f);
}

// Nothing is placed in the cell, so a bomb exactly where it would land on a block neither moves
// nor burns.
TEST_F(ProjectileBounceTest, ACellWithoutASpriteIsNoObstacle) {
  Projectile& bomb =
      Throw(PROJECTILE_BOMB, Testing::CellLeft(10) + 32, Testing::CellFloor(5) + 72, 0.0f, -0.2f);
  projectiles_.CollideWithBlock(CellAt(10, 5));
  EXPECT_FLOAT_EQ(bomb.sprite->y, Testing::CellFloor(5) + 72);
  EXPECT_FLOAT_EQ(bomb.fuse, 0.3f);
}

}  // namespace
