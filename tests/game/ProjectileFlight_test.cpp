// Launch, flight, frame time 0, debris, leaving the field, reuse and the load cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "tests/game/ProjectileFixture.h"

namespace {

using Testing::kRestingBlock;
using Testing::kTile;

// An empty subclass gives these tests a suite name of their own. GoogleTest builds a new fixture
// object for each test, so the manager and the draw queue start fresh per test, but not per case
// of a loop inside one.
class ProjectileFlightTest : public Testing::ProjectileFixture {};

// Tolerance for speeds summed in float steps or taken from a draw: draw 16384 gives r = 0.500015,
// not 0.5, which shifts a parabomb's speed by about 0.000003.
constexpr float kNear = 1e-4f;

// A failure in here is reported at these lines, not at the caller's, so looped callers need a
// SCOPED_TRACE to tell which case broke.
void ExpectAt(const Ostrel::AnimationSprite& s, float x, float y, float z) {
  EXPECT_FLOAT_EQ(s.x, x);
  EXPECT_FLOAT_EQ(s.y, y);
  EXPECT_FLOAT_EQ(s.z, z);
}

// No frame runs between Spawn and the checks, so these are pure launch values, before thrust or
// gravity has acted.
TEST_F(ProjectileFlightTest, LaunchTakesTheKindsSpriteAndSpeed) {
  struct Case {
    const char* what;
    int32_t kind;
    bool left;
    // Read as r = draw / 32767, so 0 and 32767 are the two ends. A parabomb thrown right gets 0.04
    // + 0.2 * r, debris gets -0.75 + 1.5 * r. The draw is not mirrored with the throw: 32767 gives
    // the fastest parabomb to the right (0.24) but a slow one to the left (-0.04).
    int draw;  // the one random draw the launch may take
    const wchar_t* sprite;
    float size;
    float vx;
    float vy;
  };
  const Case cases[] = {
      {"rocket right", PROJECTILE_ROCKET, false, 0, L"ID_W_ROCKET", 32.0f, 0.03f, 0.0f},
      {"rocket left", PROJECTILE_ROCKET, true, 0, L"ID_W_ROCKET", 32.0f, -0.03f, 0.0f},
      {"bomb right", PROJECTILE_BOMB, false, 0, L"ID_W_BOMB", 32.0f, 0.34f, 0.4f},
      {"bomb left", PROJECTILE_BOMB, true, 0, L"ID_W_BOMB", 32.0f, -0.34f, 0.4f},
      {"parabomb, least spread", PROJECTILE_PARABOMB, false, 0, L"ID_W_PARABOMB", 32.0f, 0.04f, 0.4f},
      {"parabomb, most spread", PROJECTILE_PARABOMB, false, 32767, L"ID_W_PARABOMB", 32.0f, 0.24f, 0.4f},
      {"parabomb left, most spread", PROJECTILE_PARABOMB, true, 32767, L"ID_W_PARABOMB", 32.0f, -0.04f, 0.4f},
      {"debris, leftmost", PROJECTILE_DEBRIS, false, 0, L"ID_PARTICLES_DEBRIS_01", 16.0f, -0.75f, 0.4f},
      {"debris, rightmost", PROJECTILE_DEBRIS, false, 32767, L"ID_PARTICLES_DEBRIS_01", 16.0f, 0.75f, 0.4f},
      {"smoke, loaded only", PROJECTILE_SMOKE, false, 0, L"ID_BLOCK_SMOKE_GREEN", 64.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the projectile of the case before, or the load done by SetUp, so that the count of 1
    // below can only mean this launch. Unload has to come first, because a Load on a loaded
    // manager does not start over.
    projectiles_.Unload();
    projectiles_.Load(nullptr);
    // Assigning replaces the whole queue, so a draw that an earlier kind did not use cannot slip
    // into this launch.
    draws_ = {c.draw};
    projectiles_.Spawn(c.kind, {10.0f, 20.0f, 7.0f}, c.left);
    ASSERT_EQ(projectiles_.GetActiveCount(), 1u);
    const Projectile& p = Newest();
    const Ostrel::AnimationSprite& s = *p.sprite;
    EXPECT_EQ(p.kind, c.kind);
    // The fuse starts at the same 0.3 for all kinds listed, also for those whose flight never
    // burns it here.
    EXPECT_FLOAT_EQ(p.fuse, 0.3f);
    EXPECT_FALSE(p.finished);
    EXPECT_EQ(s.GetSpriteDef().name, c.sprite);
    EXPECT_NE(s.GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(s.GetWidth(), c.size);
    EXPECT_FLOAT_EQ(s.GetHeight(), c.size);
    EXPECT_EQ(s.GetAnchorH(), 1);  // centre anchor
    EXPECT_EQ(s.GetAnchorV(), 1);
    ExpectAt(s, 10.0f, 20.0f, 7.0f);
    EXPECT_EQ(s.GetFlip(), c.left);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(s.GetMode(), Ostrel::AnimationSprite::kLoop);
    EXPECT_EQ(s.GetDelay(), s.GetSpriteDef().delay);
    EXPECT_NEAR(s.velocityX, c.vx, kNear);
    EXPECT_NEAR(s.velocityY, c.vy, kNear);
  }
}

// Checks the order inside a frame, move first and change the speed after. With the order swapped
// the end speeds would still match, but the distances would not.
TEST_F(ProjectileFlightTest, EachKindFliesByItsOwnRule) {
  // Three 16 ms frames: each moves by the speed it starts with, then the kind's rule acts once.
  struct Case {
    const char* what;
    int32_t kind;
    bool left;
    int draw;
    float dx;
    float dy;
    float vx;
    float vy;
  };
  // Rocket: 16 * (0.03 + 0.06 + 0.09) = 2.88, leaving at 0.12. The thrown kinds lose 0.01 of
  // upward speed a frame: 16 * (0.4 + 0.39 + 0.38) = 18.72, leaving at 0.37, while their sideways
  // speed holds, as in 48 * 0.34 = 16.32 for the bomb.
  const Case cases[] = {
      {"rocket thrusts right", PROJECTILE_ROCKET, false, 0, 2.88f, 0.0f, 0.12f, 0.0f},
      {"rocket thrusts left", PROJECTILE_ROCKET, true, 0, -2.88f, 0.0f, -0.12f, 0.0f},
      {"bomb arcs right", PROJECTILE_BOMB, false, 0, 16.32f, 18.72f, 0.34f, 0.37f},
      {"bomb arcs left", PROJECTILE_BOMB, true, 0, -16.32f, 18.72f, -0.34f, 0.37f},
      {"parabomb rises sideways", PROJECTILE_PARABOMB, false, 32767, 11.52f, 18.72f, 0.24f, 0.37f},
      {"debris is flung up", PROJECTILE_DEBRIS, false, 0, -36.0f, 18.72f, -0.75f, 0.37f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    projectiles_.Unload();
    projectiles_.Load(nullptr);
    draws_ = {c.draw};
    projectiles_.Spawn(c.kind, {0.0f, 0.0f, 0.0f}, c.left);
    Frames(3);
    ASSERT_EQ(projectiles_.GetActiveCount(), 1u);
    const Ostrel::AnimationSprite& s = SpriteAt(0);
    EXPECT_NEAR(s.x, c.dx, 1e-3f);
    EXPECT_NEAR(s.y, c.dy, 1e-3f);
    EXPECT_NEAR(s.velocityX, c.vx, kNear);
    EXPECT_NEAR(s.velocityY, c.vy, kNear);
  }
}

// Thrust follows the sign of the current speed, not the flip. This rocket is launched to the left,
// yet once its speed is set to 0 it is pushed to the right, as zero counts as rightward.
TEST_F(ProjectileFlightTest, AStillRocketThrustsRightwards) {
  projectiles_.Spawn(PROJECTILE_ROCKET, {0.0f, 0.0f, 0.0f}, true);
  SpriteAt(0).velocityX = 0.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(SpriteAt(0).velocityX, 0.03f);
}

TEST_F(ProjectileFlightTest, ParabombTurnsToAStraightSteadyDrop) {
  draws_ = {32767};
  projectiles_.Spawn(PROJECTILE_PARABOMB, {0.0f, 400.0f, 0.0f}, false);
  // A reference to the live sprite, so the loop condition sees the speed change with each frame.
  const Ostrel::AnimationSprite& s = SpriteAt(0);
  float top = s.y;
  int frames = 0;
  // The limit of 100 turns a parabomb that never starts to fall into a failed check instead of an
  // endless loop.
  while (s.velocityY >= 0.0f && frames < 100) {
    EXPECT_NEAR(s.velocityX, 0.24f, kNear) << "sideways while it rises";
    Frames(1);
    ++frames;
    top = std::max(top, s.y);
  }
  // 0.4 less 0.01 a frame reaches zero after 40 frames. Rounding decides whether that zero is a
  // hair below, ending the loop at 40, or not, which takes one frame more.
  EXPECT_NEAR(frames, 41, 1) << "the upward speed lasts 40 frames";
  EXPECT_FLOAT_EQ(s.velocityX, 0.0f);
  const float dropX = s.x;
  // About 40 of these frames bring the fall to 0.4; without the cap the other 60 would take it to
  // about 1.0. The start height of 400 leaves room: the parabomb peaks near 531 and is still near
  // 16 afterwards, well inside the field.
  Frames(100);
  EXPECT_FLOAT_EQ(s.x, dropX) << "straight down";
  EXPECT_FLOAT_EQ(s.velocityY, -0.4f) << "the parachute holds the fall at 0.4";
  Frames(1);
  EXPECT_FLOAT_EQ(s.velocityY, -0.4f);
  EXPECT_LT(s.y, top);
}

TEST_F(ProjectileFlightTest, ThreeParabombsTakeThreeSpreads) {
  // One draw per launch, used in order. A launch that took two would shift the later spreads and
  // fail the checks.
  draws_ = {0, 16384, 32767};
  for (int i = 0; i < 3; ++i) projectiles_.Spawn(PROJECTILE_PARABOMB, {0.0f, 0.0f, 0.0f}, false);
  ASSERT_EQ(projectiles_.GetActiveCount(), 3u);
  EXPECT_NEAR(SpriteAt(0).velocityX, 0.04f, kNear);
  EXPECT_NEAR(SpriteAt(1).velocityX, 0.14f, kNear);
  EXPECT_NEAR(SpriteAt(2).velocityX, 0.24f, kNear);
}

TEST_F(ProjectileFlightTest, FramesWithoutTimeBuildUpNoSpeed) {
  // A pause gives frames of 0 ms: no thrust, no gravity, no fuse burns, nothing moves. The
  // first frame after it flies exactly like the first frame after the launch.
  const int32_t kinds[] = {PROJECTILE_ROCKET, PROJECTILE_BOMB, PROJECTILE_PARABOMB, PROJECTILE_DEBRIS};
  for (int32_t kind : kinds) {
    SCOPED_TRACE(kind);
    projectiles_.Unload();
    projectiles_.Load(nullptr);
    // The top draw gives parabomb and debris a clear sideways speed (0.24 and 0.75), so movement
    // during the pause would show on both axes.
    draws_ = {32767};
    projectiles_.Spawn(kind, {0.0f, 0.0f, 0.0f}, false);
    const Ostrel::AnimationSprite& s = SpriteAt(0);
    const float vx = s.velocityX;
    const float vy = s.velocityY;
    // Many frames make a step that ignores the frame time obvious: 300 thrusts of 0.03 would add 9
    // to the rocket's speed.
    Frames(300, 0.0);
    ASSERT_EQ(projectiles_.GetActiveCount(), 1u);
    EXPECT_EQ(s.velocityX, vx);
    EXPECT_EQ(s.velocityY, vy);
    ExpectAt(s, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(At(0).fuse, 0.3f);

    Frames(1);
    EXPECT_NEAR(s.x, vx * 16.0f, kNear);
    EXPECT_NEAR(s.y, vy * 16.0f, kNear);
    // The rocket has no gravity, so its rule shows in the sideways speed (0.03 to 0.06); the
    // others show theirs in the vertical one (0.4 to 0.39).
    if (kind == PROJECTILE_ROCKET) {
      EXPECT_NEAR(s.velocityX, 0.06f, kNear);
    } else {
      EXPECT_NEAR(s.velocityY, 0.39f, kNear);
    }
  }
}

// The fuse of 0.3 burns 0.002 per 16 ms frame, thus 150 frames, and the alpha is the share of it
// that is left: 0.15 / 0.3 = 0.5 at half time.
TEST_F(ProjectileFlightTest, DebrisFadesOutOver2400MsAndIsPooledOpaque) {
  projectiles_.Spawn(PROJECTILE_DEBRIS, {0.0f, 2000.0f, 0.0f}, false);  // high above: nothing to hit
  // Kept because the debris leaves the active list when it ends, after which At(0) is out of
  // range. The pool keeps the object alive for the checks at the end.
  Projectile* debris = &At(0);
  Frames(75);  // 1200 ms
  EXPECT_NEAR(debris->fuse, 0.15f, 1e-4f);
  for (int corner = 0; corner < 4; ++corner) EXPECT_NEAR(debris->sprite->GetColor(corner).a, 0.5f, 1e-3f);
  Frames(74);  // 2384 ms
  ASSERT_EQ(projectiles_.GetActiveCount(), 1u);
  EXPECT_GT(debris->sprite->GetColor(0).a, 0.0f);
  // The fuse reaches zero on the first of these two frames, but rounding may leave a trace of it;
  // the second settles it.
  Frames(2);  // 2416 ms
  EXPECT_EQ(projectiles_.GetActiveCount(), 0u);
  ASSERT_EQ(projectiles_.GetPoolCount(), 1u);
  EXPECT_TRUE(debris->finished);
  EXPECT_FALSE(debris->sprite->IsPlaying()) << "a pooled sprite is stopped";
  EXPECT_EQ(debris->sprite->GetFrame(), 0);
  // Without this reset the next projectile to take the sprite from the pool would start out
  // invisible.
  for (int corner = 0; corner < 4; ++corner) EXPECT_FLOAT_EQ(debris->sprite->GetColor(corner).a, 1.0f);
}

TEST_F(ProjectileFlightTest, ARocketExplosionScattersFourDebris) {
  Place(12, 7);
  // All four go to the debris; the rocket's launch takes none, or the first debris would not get
  // the leftmost speed.
  draws_ = {0, 8192, 24576, 32767};
  projectiles_.Spawn(PROJECTILE_ROCKET, {Testing::CellLeft(8) + 32.0f, Testing::CellFloor(7) + 32.0f, 3.0f},
                     false);
  const Ostrel::AnimationSprite* rocket = &SpriteAt(0);
  int frames = 0;
  // The rocket has 224 units to go, from the middle of column 8 to the left edge of column 12. The
  // loop also stops if it vanishes without debris, which the count of 4 then catches.
  while (projectiles_.GetActiveCount() == 1 && frames < 200) {
    Frames(1);
    ++frames;
  }
  ASSERT_EQ(projectiles_.GetActiveCount(), 4u);
  EXPECT_EQ(projectiles_.GetPoolCount(), 0u);
  // The rocket has to be pooled before its debris is spawned. The first debris takes it back out
  // and three are new, which is why the pool is empty.
  EXPECT_EQ(&SpriteAt(0), rocket) << "the first debris reuses the rocket";
  const float expected[] = {-0.75f, -0.375f, 0.375f, 0.75f};
  for (size_t i = 0; i < 4; ++i) {
    const Projectile& d = At(i);
    EXPECT_EQ(d.kind, PROJECTILE_DEBRIS);
    EXPECT_NEAR(d.sprite->velocityX, expected[i], 1e-3f);
    EXPECT_FLOAT_EQ(d.sprite->velocityY, 0.4f);
    EXPECT_GE(d.sprite->x, Testing::CellLeft(12));  // where the rocket was when its cell held a block
    EXPECT_LT(d.sprite->x, Testing::CellLeft(13));
    EXPECT_FLOAT_EQ(d.sprite->y, Testing::CellFloor(7) + 32.0f);
    EXPECT_FLOAT_EQ(d.sprite->z, 3.0f);
    EXPECT_FALSE(d.sprite->GetFlip());
  }
}

TEST_F(ProjectileFlightTest, FinishedProjectilesAreReusedWithoutNewSprites) {
  for (int i = 0; i < 3; ++i) projectiles_.Spawn(PROJECTILE_DEBRIS, {0.0f, 2000.0f, 0.0f}, false);
  // A set, because which pooled sprite a launch gets is no part of the check, only that it is one
  // of these three.
  std::set<const Ostrel::AnimationSprite*> sprites;
  for (size_t i = 0; i < 3; ++i) sprites.insert(&SpriteAt(i));
  Frames(160);
  ASSERT_EQ(projectiles_.GetPoolCount(), 3u);

  // Ten rounds of the same three: the pool never grows past what flew at once.
  for (int round = 0; round < 10; ++round) {
    projectiles_.Spawn(PROJECTILE_BOMB, {0.0f, 2000.0f, 0.0f}, true);
    projectiles_.Spawn(PROJECTILE_ROCKET, {0.0f, 2000.0f, 0.0f}, false);
    projectiles_.Spawn(PROJECTILE_DEBRIS, {0.0f, 2000.0f, 0.0f}, false);
    EXPECT_EQ(projectiles_.GetPoolCount(), 0u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(sprites.count(&SpriteAt(i)), 1u) << "a pooled sprite is reused";
      EXPECT_FALSE(At(i).finished);
      // Fuse, alpha, flip and speed must be set anew on reuse, since the last user may have been
      // burnt-out debris or a projectile facing the other way.
      EXPECT_FLOAT_EQ(At(i).fuse, 0.3f);
      EXPECT_FLOAT_EQ(SpriteAt(i).GetColor(0).a, 1.0f);
    }
    EXPECT_EQ(SpriteAt(0).GetSpriteDef().name, L"ID_W_BOMB");
    EXPECT_TRUE(SpriteAt(0).GetFlip());
    EXPECT_FALSE(SpriteAt(1).GetFlip());
    EXPECT_FLOAT_EQ(SpriteAt(1).velocityX, 0.03f);
    // The bomb and rocket fall or fly out to the side, the debris burns out.
    Frames(400);
    // 400 frames outlast the slowest: the bomb covers 5.44 a frame and is past -656 after about
    // 121, the debris burns out after about 150.
    EXPECT_EQ(projectiles_.GetActiveCount(), 0u);
    EXPECT_EQ(projectiles_.GetPoolCount(), 3u);
  }
}

TEST_F(ProjectileFlightTest, WhatLeavesTheFieldToTheSideOrBelowEnds) {
  struct Case {
    const char* what;
    int32_t kind;
    Ostrel::Vector3 at;
    bool left;
    int frames;
    bool ends;
  };
  // The two low starts first rise about 131 units and drop below the field after some 85 frames.
  // By then the bomb has gone only about 460 sideways, so it is the lower edge that ends it.
  const Case cases[] = {
      {"rocket out to the right", PROJECTILE_ROCKET, {600.0f, 0.0f, 0.0f}, false, 40, true},
      {"rocket out to the left", PROJECTILE_ROCKET, {-600.0f, 0.0f, 0.0f}, true, 40, true},
      {"rocket above the field, out to the side", PROJECTILE_ROCKET, {0.0f, 1040.0f, 0.0f}, false, 120, true},
      {"bomb falls out of the field", PROJECTILE_BOMB, {0.0f, -440.0f, 0.0f}, false, 200, true},
      {"parabomb out through the floor", PROJECTILE_PARABOMB, {0.0f, -440.0f, 0.0f}, false, 200, true},
      {"bomb thrown above the top comes back", PROJECTILE_BOMB, {0.0f, 500.0f, 0.0f}, false, 30, false},
      {"parabomb above the field drifts down", PROJECTILE_PARABOMB, {0.0f, 900.0f, 0.0f}, false, 60, false},
      {"rocket inside the field", PROJECTILE_ROCKET, {-600.0f, 0.0f, 0.0f}, false, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    projectiles_.Unload();
    projectiles_.Load(nullptr);
    projectiles_.Spawn(c.kind, c.at, c.left);
    Frames(c.frames);
    // Leaving the field is no explosion: the projectile goes to the pool and no debris takes its
    // place.
    EXPECT_EQ(projectiles_.GetActiveCount(), c.ends ? 0u : 1u);
    EXPECT_EQ(projectiles_.GetPoolCount(), c.ends ? 1u : 0u);
  }
}

TEST_F(ProjectileFlightTest, ASpriteEndsOnlyWhenWhollyOutside) {
  // 32 x 32 rockets, centre anchored; the field spans x -640..640 and y from -448 up.
  struct Case {
    Ostrel::Vector3 at;
    bool ends;
  };
  // Half a sprite is 16, so the limits are 640 + 16 = 656 and -448 - 16 = -464. Exactly on the
  // limit still counts as inside, and there is none at the top.
  const Case cases[] = {
      {{656.0f, 0.0f, 0.0f}, false},  {{656.5f, 0.0f, 0.0f}, true},   {{-656.0f, 0.0f, 0.0f}, false},
      {{-656.5f, 0.0f, 0.0f}, true},  {{0.0f, -464.0f, 0.0f}, false}, {{0.0f, -464.5f, 0.0f}, true},
      {{0.0f, 5000.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    projectiles_.Unload();
    projectiles_.Load(nullptr);
    projectiles_.Spawn(PROJECTILE_ROCKET, c.at, false);
    // A frame of 0 ms runs the field check without moving the rocket off the tested position.
    Frames(1, 0.0);
    EXPECT_EQ(projectiles_.GetActiveCount(), c.ends ? 0u : 1u);
  }
}

TEST_F(ProjectileFlightTest, SpawnWithoutASpriteMakesNothingButCounts) {
  projectiles_.Spawn(5, {0.0f, 0.0f, 0.0f}, false);
  projectiles_.Spawn(-1, {0.0f, 0.0f, 0.0f}, false);
  projectiles_.Spawn(100, {0.0f, 0.0f, 0.0f}, false);
  EXPECT_EQ(projectiles_.GetActiveCount(), 0u);
  // The counter goes up before the sprite is looked for, or regardless of the result, so it counts
  // requests and not projectiles in flight.
  EXPECT_EQ(projectiles_.GetSpawnCount(), 3);

  ProjectileManager unloaded;
  unloaded.Spawn(PROJECTILE_ROCKET, {0.0f, 0.0f, 0.0f}, false);
  unloaded.Update(16.0);
  unloaded.Draw(16.0);
  EXPECT_FALSE(unloaded.IsLoaded());
  EXPECT_EQ(unloaded.GetActiveCount(), 0u);
  EXPECT_EQ(unloaded.GetSpawnCount(), 1);
}

TEST_F(ProjectileFlightTest, UnloadDropsEverythingAndGivesEachTextureBackOnce) {
  Ostrel::TextureParams params;
  // The test's own references keep both records alive while the manager is unloaded, so their
  // counts can still be read.
  Ostrel::TextureRecord* pickups =
      Ostrel::TextureManager::GetInstance()->RequestTexture(L"PD_PICKUPS_ANIMATED", params, nullptr);
  Ostrel::TextureRecord* blocks =
      Ostrel::TextureManager::GetInstance()->RequestTexture(L"PD_BLOCKS_ANIMATED", params, nullptr);
  ASSERT_NE(pickups, nullptr);
  ASSERT_NE(blocks, nullptr);
  // SetUp has already loaded the manager; the baseline has to be taken without its references.
  projectiles_.Unload();
  const int32_t pickupsRefs = pickups->refCount;
  const int32_t blocksRefs = blocks->refCount;

  projectiles_.Load(nullptr);
  projectiles_.Load(nullptr);  // a second Load holds nothing twice
  EXPECT_EQ(pickups->refCount, pickupsRefs + 1);
  EXPECT_EQ(blocks->refCount, blocksRefs + 1);
  // One projectile stays in flight and one ends in the pool, so that Unload has to clear both
  // places.
  projectiles_.Spawn(PROJECTILE_PARABOMB, {0.0f, 5000.0f, 0.0f}, false);
  projectiles_.Spawn(PROJECTILE_DEBRIS, {0.0f, 2000.0f, 0.0f}, false);
  Frames(160);  // the debris is pooled, the parabomb floats on
  EXPECT_EQ(projectiles_.GetActiveCount(), 1u);
  EXPECT_EQ(projectiles_.GetPoolCount(), 1u);

  projectiles_.Unload();
  EXPECT_FALSE(projectiles_.IsLoaded());
  EXPECT_EQ(projectiles_.GetActiveCount(), 0u);
  EXPECT_EQ(projectiles_.GetPoolCount(), 0u);
  EXPECT_EQ(pickups->refCount, pickupsRefs) << "sprites and manager gave their references back";
  EXPECT_EQ(blocks->refCount, blocksRefs);
  // A second Unload must not give a reference back again, which would take away one that belongs
  // to another holder.
  projectiles_.Unload();
  EXPECT_EQ(pickups->refCount, pickupsRefs);
  EXPECT_EQ(blocks->refCount, blocksRefs);
  projectiles_.Spawn(PROJECTILE_ROCKET, {0.0f, 0.0f, 0.0f}, false);
  EXPECT_EQ(projectiles_.GetActiveCount(), 0u);

  // Given back last, as the records may not be read once the test no longer holds them.
  Ostrel::TextureManager::ReleaseTexture(pickups);
  Ostrel::TextureManager::ReleaseTexture(blocks);
}

}  // namespace
