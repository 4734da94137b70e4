// The player's movement: run, jump and fall trajectories, contact resolution against blocks and
// tiles, the field clamp and frames in which no time passes.

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/game/PlayerFixture.h"

using Testing::CellFloor;
using Testing::CellLeft;
using Testing::CellMiddle;
using Testing::kRestingBlock;
using Testing::kTile;

namespace {

class PlayerPhysicsTest : public Testing::PlayerFixture {};

}  // namespace

TEST_F(PlayerPhysicsTest, JumpsRiseByTheirSpeedAndLandBackOnTheFloor) {
  // Rise per frame of 16 ms is 16 * v, v falling by 0.02 a frame: the apex is 16 * sum(v).
  struct Case {
    const char* what;
    bool small;
    float apex;
    int framesUp;
  } cases[] = {
      {"full size, 0.44", false, 80.96f, 22},
      {"small, 0.4", true, 67.2f, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    TileFloor();
    auto player = MakePlayer(nullptr, 5, 1);
    if (c.small) player->RespawnAt(5, 1);
    const float floor = CellFloor(1);
    player->Jump();
    EXPECT_FALSE(player->HasFlag(Player::kOnGround));
    float apex = floor;
    int frames = 0;
    int framesUp = 0;
    while (frames < 200) {
      Frame(*player);
      ++frames;
      if (player->y > apex) {
        apex = player->y;
        framesUp = frames;
      }
      if (player->HasFlag(Player::kOnGround)) break;
    }
    EXPECT_NEAR(apex - floor, c.apex, 0.05f);
    EXPECT_NEAR(framesUp, c.framesUp, 1);  // the last rise is a rounding error of 0
    EXPECT_TRUE(player->HasFlag(Player::kOnGround));
    EXPECT_FLOAT_EQ(player->y, floor);
    EXPECT_EQ(player->velocityY, 0.0f);
  }
}

TEST_F(PlayerPhysicsTest, FallingReachesTheLowestSpeedAndWalkingOffAnEdgeKeepsOnGround) {
  Place(5, 2, STANDARD, kTile);  // a ledge
  auto player = MakePlayer(nullptr, 5, 3);
  Frames(*player, 3);
  EXPECT_FLOAT_EQ(player->y, CellFloor(3));  // standing
  player->x = CellMiddle(7);                 // off the edge
  std::vector<float> speeds;
  for (int i = 0; i < 40; ++i) {
    Frame(*player);
    speeds.push_back(player->velocityY);
  }
  EXPECT_NEAR(speeds[0], -0.02f, 1e-6f);
  EXPECT_NEAR(speeds[9], -0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(speeds[34], -0.69f);
  EXPECT_FLOAT_EQ(speeds[39], -0.69f);
  // Still "on ground": the player may jump once while falling.
  EXPECT_TRUE(player->HasFlag(Player::kOnGround));
  player->Jump();
  EXPECT_FLOAT_EQ(player->velocityY, 0.44f);
}

TEST_F(PlayerPhysicsTest, RunningMovesAtRunSpeedAndReleaseHalvesTheSpeedUntilItSnapsToZero) {
  TileFloor();
  auto player = MakePlayer(nullptr, 5, 1);
  const float start = player->x;
  for (int i = 0; i < 10; ++i) {
    player->Run(false);
    Frame(*player, 10.0);
  }
  EXPECT_TRUE(player->HasFlag(Player::kRunning));
  EXPECT_FALSE(player->HasFlag(Player::kFacingLeft));
  EXPECT_NEAR(player->x - start, 10 * 10 * 0.3f, 0.01f);
  player->Stop();
  std::vector<float> speeds;
  for (int i = 0; i < 6; ++i) {
    Frame(*player, 10.0);
    speeds.push_back(player->velocityX);
  }
  const std::vector<float> expected = {0.15f, 0.075f, 0.0375f, 0.01875f, 0.0f, 0.0f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(speeds[i], expected[i], 1e-6f) << i;

  // Running left while small: 0.25 and mirrored.
  player->RespawnAt(5, 1);
  player->Run(true);
  EXPECT_FLOAT_EQ(player->velocityX, -0.25f);
  EXPECT_TRUE(player->HasFlag(Player::kFacingLeft));
  EXPECT_TRUE(player->GetFlip());
}

TEST_F(PlayerPhysicsTest, HoldingADirectionInTheAirKeepsTheSpeedButNotTheRunningFlag) {
  TileFloor();
  auto player = MakePlayer(nullptr, 5, 1);
  player->Jump();
  for (int i = 0; i < 5; ++i) {
    player->Run(false);
    EXPECT_FLOAT_EQ(player->velocityX, 0.3f);
    EXPECT_FALSE(player->HasFlag(Player::kRunning));
    EXPECT_TRUE(player->IsAnimationHalted());
    Frame(*player);
    EXPECT_FLOAT_EQ(player->velocityX, 0.15f);  // not running: damped each frame
  }
  // Each new start of the run gives the helmet a swing; the old one goes first.
  EXPECT_EQ(player->GetHelmet()->GetEffectCount(), 1u);
}

TEST_F(PlayerPhysicsTest, ContactsResolveAgainstBlocksAndTiles) {
  // One physics step of 16 ms from a set position and speed against one block; gravity (0.02)
  // acts first. The block is in (6, 1) unless the case moves it.
  struct Case {
    const char* what;
    float x, y, vx, vy;
    int blockCol, blockRow;
    uint16_t flags;
    bool onGround;
    float wantX, wantY, wantVx, wantVy;
    bool wantOnGround, wantSqueezed, wantPushStarted;
  } cases[] = {
      {"block on the right, walking into it: 7 units of overlap, push starts", CellLeft(6) - 20, CellFloor(1),
       0.3f, 0.0f, 6, 1, kRestingBlock, true, CellLeft(6) - 25, CellFloor(1), 0.0f, -0.02f, true, false,
       true},
      {"block on the right, standing: pushed out, no push", CellLeft(6) - 20, CellFloor(1), 0.0f, 0.0f, 6, 1,
       kRestingBlock, true, CellLeft(6) - 25, CellFloor(1), 0.0f, -0.02f, true, false, false},
      {"block on the left, walking into it", CellLeft(6) + 84, CellFloor(1), -0.3f, 0.0f, 6, 1, kRestingBlock,
       true, CellLeft(6) + 89, CellFloor(1), 0.0f, -0.02f, true, false, true},
      {"landing on a block", CellMiddle(6), CellFloor(2) - 6, 0.0f, -0.3f, 6, 1, kRestingBlock, false,
       CellMiddle(6), CellFloor(2), 0.0f, 0.0f, true, false, false},
      {"landing with the middle just over the block's edge", CellLeft(6) + 62, CellFloor(2) - 6, 0.0f, -0.3f,
       6, 1, kRestingBlock, false, CellLeft(6) + 62, CellFloor(2), 0.0f, 0.0f, true, false, false},
      {"landing on a tile two cells wide, beyond its first cell", CellLeft(6) + 110, CellFloor(2) - 6, 0.0f,
       -0.3f, 6, 1, kTile, false, CellLeft(6) + 110, CellFloor(2), 0.0f, 0.0f, true, false, false},
      {"rising into a tile with an open cell under it: head bump", CellMiddle(6), CellFloor(1) - 60, 0.0f,
       0.3f, 6, 1, kTile, false, CellMiddle(6), CellFloor(1) - 60, 0.0f, -0.02f, false, false, false},
      {"rising into a movable block: thrown back, block set on the head", CellMiddle(6), CellFloor(1) - 60,
       0.0f, 0.3f, 6, 1, kRestingBlock, false, CellMiddle(6), CellFloor(1) - 60, 0.0f, -0.28f, false, false,
       false},
      {"block on the head while standing: squeezed", CellMiddle(6), CellFloor(1) - 60, 0.0f, 0.0f, 6, 1,
       kRestingBlock, true, CellMiddle(6), CellFloor(1) - 60, 0.0f, -0.02f, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    auto player = MakePlayer(nullptr, 0, 0);
    player->SetPosition({c.x, c.y, 6.0f});
    if (!c.onGround) player->Jump();  // the one way to leave the ground on purpose
    Ostrel::AnimationSprite* block = Place(c.blockCol, c.blockRow, STANDARD, c.flags);
    if (std::string(c.what).find("two cells wide") != std::string::npos) block->SetSize(128.0f, 64.0f);
    player->velocityX = c.vx;
    player->velocityY = c.vy;
    player->GetContacts().push_back(block);
    player->UpdatePhysics(16.0);
    EXPECT_NEAR(player->x, c.wantX, 1e-3f);
    EXPECT_NEAR(player->y, c.wantY, 1e-3f);
    EXPECT_NEAR(player->velocityX, c.wantVx, 1e-6f);
    EXPECT_NEAR(player->velocityY, c.wantVy, 1e-6f);
    EXPECT_EQ(player->HasFlag(Player::kOnGround), c.wantOnGround);
    EXPECT_EQ(player->HasFlag(Player::kSqueezed), c.wantSqueezed);
    EXPECT_EQ(player->GetSqueezeTimer(), c.wantSqueezed ? 400.0 : 0.0);
    EXPECT_EQ(player->GetPushedBlock() == block, c.wantPushStarted);
    EXPECT_EQ(player->GetPushTimer(), c.wantPushStarted ? 200.0 : 0.0);
    if (std::string(c.what).find("movable block") != std::string::npos) {
      EXPECT_FLOAT_EQ(block->y, c.wantY + 64.0f);  // set down on the head
    }
  }
}

TEST_F(PlayerPhysicsTest, WalkingIntoABlockPushesItAfter200MsAndAgainEvery200Ms) {
  GameState game;
  TileFloor();
  Ostrel::AnimationSprite* block = Place(7, 1);
  auto player = MakePlayer(&game, 6, 1);
  std::vector<int> pushFrames;
  int firstContact = -1;
  size_t effects = 0;
  for (int frame = 0; frame < 36; ++frame) {
    player->Run(false);
    Frame(*player, 20.0);
    if (firstContact < 0 && player->GetPushTimer() == 180.0) firstContact = frame;
    if (player->GetPushTimer() == -180.0) pushFrames.push_back(frame);
    if (block->GetEffectCount() > effects) effects = block->GetEffectCount();
  }
  // The first contact sets the timer to 200 (180 after that frame's count-down); the pushes come
  // 10 frames of 20 ms later, and again every 10 frames while the contact lasts.
  ASSERT_GE(firstContact, 0);
  EXPECT_EQ(pushFrames, (std::vector<int>{firstContact + 10, firstContact + 20, firstContact + 30}));
  // The grid took each push (a slide of the block; the tick clock stands still, so it stays).
  EXPECT_EQ(effects, 3u);
  EXPECT_NEAR(player->x, CellLeft(7) - 25, 1e-3f);

  // Releasing the key forgets the block: the next contact starts the 200 ms again.
  player->Stop();
  EXPECT_EQ(player->GetPushedBlock(), nullptr);
  EXPECT_EQ(player->GetPushTimer(), 0.0);
}

TEST_F(PlayerPhysicsTest, PushingAGoalSlidesThePlayerOnAndWidensItsMargins) {
  GameState game;
  TileFloor();
  Place(7, 1, GOAL_RIGHT, kTile);
  auto player = MakePlayer(&game, 6, 1);
  int frames = 0;
  while (player->GetPushTimer() != -180.0 && frames < 40) {
    player->Run(false);
    Frame(*player, 20.0);
    ++frames;
  }
  ASSERT_EQ(player->GetPushTimer(), -180.0);
  EXPECT_EQ(player->GetMarginX(), -32.0f);
  EXPECT_EQ(player->GetMarginY(), 4.0f);
  EXPECT_EQ(player->GetEffectCount(), 1u);  // the 16-unit slide
  const float before = player->x;
  clock_.Advance(200);
  player->Update(0.0);
  EXPECT_NEAR(player->x, before + 16.0f, 1e-3f);
}

TEST_F(PlayerPhysicsTest, FieldClampKeepsTheWholeSpriteInsideOnBothSides) {
  struct Case {
    bool small;
    float x, wantX;
  } cases[] = {
      {false, -700.0f, -608.0f}, {false, 700.0f, 608.0f}, {false, 600.0f, 600.0f},
      {true, -700.0f, -616.0f},  {true, 700.0f, 616.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << (c.small ? " small" : ""));
    auto player = MakePlayer(nullptr, 5, 3);
    if (c.small) player->RespawnAt(5, 3);
    player->SetPosition({c.x, -500.0f, 6.0f});
    player->velocityX = c.x < 0 ? -0.3f : 0.3f;
    player->velocityY = -0.5f;
    player->ClampToField();
    EXPECT_FLOAT_EQ(player->x, c.wantX);
    EXPECT_FLOAT_EQ(player->y, -448.0f);
    EXPECT_EQ(player->velocityY, 0.0f);
    EXPECT_EQ(player->velocityX, c.wantX == c.x ? 0.3f : 0.0f);
  }
}

TEST_F(PlayerPhysicsTest, FramesWithoutTimeBuildUpNoSpeed) {
  TileFloor();
  auto player = MakePlayer(nullptr, 5, 1);
  Frame(*player);
  player->Jump();
  Frames(*player, 5);
  const float vy = player->velocityY;
  const float y = player->y;
  // A long pause in mid-air: the speed and the position stay as they were.
  Frames(*player, 300, 0.0);
  EXPECT_FLOAT_EQ(player->velocityY, vy);
  EXPECT_FLOAT_EQ(player->y, y);
  // Time passes again: one ordinary step of gravity.
  Frame(*player);
  EXPECT_NEAR(player->velocityY, vy - 0.02f, 1e-6f);
  EXPECT_NEAR(player->y, y + vy * 16.0f, 1e-4f);

  // A sliding player keeps its speed through a pause and does not move.
  auto runner = MakePlayer(nullptr, 8, 1);
  Frame(*runner);
  runner->Run(false);
  runner->Stop();
  const float x = runner->x;
  Frames(*runner, 50, 0.0);
  EXPECT_FLOAT_EQ(runner->velocityX, 0.3f);
  EXPECT_FLOAT_EQ(runner->x, x);
}

TEST_F(PlayerPhysicsTest, AJumpNeedsAFreeCellAbove) {
  TileFloor();
  Place(5, 2);
  auto player = MakePlayer(nullptr, 5, 1);
  Frame(*player);
  player->Jump();
  EXPECT_EQ(player->velocityY, 0.0f);
  EXPECT_TRUE(player->HasFlag(Player::kOnGround));
  EXPECT_TRUE(player->HasFlag(Player::kSqueezed));  // it rests on the head
  EmptyCell(CellAt(5, 2));
  Frame(*player);
  // A pickup is no block: it does not stop the jump, and touching it collects it.
  Place(5, 2, ROCKET, CELL_PICKUP | CELL_SOLID | CELL_FIXED | CELL_PUSHABLE | CELL_MOVABLE);
  player->Jump();
  EXPECT_FLOAT_EQ(player->velocityY, 0.44f);
  Frame(*player);
  EXPECT_EQ(player->GetWeapon(), Player::kRocket);
  EXPECT_EQ(CellAt(5, 2).sprite, nullptr);
}

TEST_F(PlayerPhysicsTest, AWonLevelMakesThePlayerHopEvery750MsEvenUnderABlock) {
  GameState game;
  TileFloor();
  Place(5, 2);  // a block above does not stop a celebration hop
  auto player = MakePlayer(&game, 5, 1);
  Frame(*player);
  game.OnLevelWon();
  ASSERT_EQ(game.GetPhase(), GamePhase::Won);
  std::vector<int> hops;
  float apex = player->y;
  for (int frame = 0; frame < 100; ++frame) {
    const bool wasOnGround = player->HasFlag(Player::kOnGround);
    Frame(*player, 20.0);
    if (wasOnGround && player->velocityY > 0.2f) hops.push_back(frame);
    apex = std::max(apex, player->y);
  }
  EXPECT_TRUE(player->HasFlag(Player::kCelebrating));
  // The timer passes 750 ms on the 38th frame of 20 ms, then again 38 frames later.
  EXPECT_EQ(hops, (std::vector<int>{37, 75}));
  EXPECT_GT(apex, CellFloor(1) + 10.0f);  // no head collision with the block above
}
