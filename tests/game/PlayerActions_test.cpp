// The player's actions against a real game screen's grid rules: kick and bum-break cracking and
// destroying blocks, the vertical goal, the weapons and the fart, and the gating of each action.

#include "engine/render/ParticleSprite.h"
#include "game/ProjectileManager.h"
#include "tests/game/PlayerFixture.h"

using Testing::CellFloor;
using Testing::CellLeft;
using Testing::CellMiddle;
using Testing::kRestingBlock;
using Testing::kTile;

namespace {

// Drives the player's actions directly on a grid set up by hand. Loops that place blocks call
// EmptyGrid at the start of a case, since blocks left from the case before would change what the
// player meets.
class PlayerActionsTest : public Testing::PlayerFixture {
 protected:
  // Turns the player round without leaving its cell.
  static void Face(Player& player, bool left) {
    // Run is what sets the facing. Stop and the zeroed speed then undo its motion, so the player
    // stands in the same cell when the action under test begins.
    player.Run(left);
    player.Stop();
    player.velocityX = 0.0f;
  }
};

}  // namespace

TEST_F(PlayerActionsTest, KickCracksTheBlockInFrontByTheHitStrength) {
  // The hit strength shows as cracks: a small player makes two, and kick power raises that to
  // four, which destroys the block. The value -1 stands for a destroyed block, as 0 already means
  // an untouched one.
  struct Case {
    const char* what;
    int playerCol;
    bool faceLeft;
    int blockCol;
    uint16_t flags;
    bool small, kickPower;
    int wantCracks;  // -1: destroyed (the cell is emptied)
  } cases[] = {
      {"facing right, full size: destroyed at once", 5, false, 6, kRestingBlock, false, false, -1},
      {"facing left", 5, true, 4, kRestingBlock, false, false, -1},
      {"small: two cracks", 5, false, 6, kRestingBlock, true, false, 2},
      {"small with kick power: four", 5, false, 6, kRestingBlock, true, true, -1},
      {"the block behind is not touched", 5, true, 6, kRestingBlock, false, false, 0},
      {"a level tile does not crack", 5, false, 6, kTile, false, false, 0},
      {"column 19 facing right: nothing in front", 19, false, 18, kRestingBlock, false, false, 0},
      {"column 0 facing left: nothing in front", 0, true, 1, kRestingBlock, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    GameState game;
    TileFloor();
    Place(c.blockCol, 1, STANDARD, c.flags);
    auto player = MakePlayer(&game, c.playerCol, 1);
    // A respawned player is small, while a newly made one is full size.
    if (c.small) player->RespawnAt(c.playerCol, 1);
    if (c.kickPower) {
      GridCell kick;
      kick.type = KICK;
      player->ApplyPickup(kick);
    }
    Face(*player, c.faceLeft);
    player->Kick();
    const GridCell& cell = CellAt(c.blockCol, 1);
    if (c.wantCracks < 0) {
      EXPECT_EQ(cell.sprite, nullptr);
      // Destroying has to clear both the sprite and the type, or the cell would still count as
      // holding something.
      EXPECT_EQ(cell.type, EMPTY);
    } else {
      EXPECT_NE(cell.sprite, nullptr);
      EXPECT_EQ(cell.cracks, c.wantCracks);
    }
    // Whether or not anything was in front: the kick plays and sets the cooldown.
    EXPECT_EQ(player->GetActionCooldown(), 600.0);
    EXPECT_EQ(player->GetSpriteDef().name, L"ID_KICK_RIGHT");
  }
}

TEST_F(PlayerActionsTest, ActionsWaitForTheCooldown) {
  GameState game;
  TileFloor();
  // The blocks leave a target for each action: (6, 2) for the kick and (5, 1), placed under the
  // player below, for the bum-break.
  Place(6, 1);
  Place(6, 2);
  auto player = MakePlayer(&game, 5, 2);
  Place(5, 1);
  Frame(*player);
  player->Kick();  // destroys (6, 2)
  EXPECT_EQ(CellAt(6, 2).sprite, nullptr);
  // The destroyed block is put back, so that a second kick during the cooldown would show.
  Place(6, 2);
  // Four refused actions in a row, each with its own trace to check: the block in front, the block
  // below, the vertical speed and the horizontal speed.
  player->Kick();
  player->Bumbreak();
  player->Jump();
  player->Run(false);
  EXPECT_NE(CellAt(6, 2).sprite, nullptr);
  EXPECT_NE(CellAt(5, 1).sprite, nullptr);
  EXPECT_EQ(player->velocityX, 0.0f);
  EXPECT_EQ(player->velocityY, 0.0f);
  // 37 frames of 16 ms are 592 ms, just short of the 600 ms cooldown; the one frame after it makes
  // 608 ms and lets the kick through.
  Frames(*player, 37);  // 592 ms
  player->Kick();
  EXPECT_NE(CellAt(6, 2).sprite, nullptr);
  Frame(*player);  // 608 ms
  player->Kick();
  EXPECT_EQ(CellAt(6, 2).sprite, nullptr);
}

// The player's hop depends on what became of the block: it drops 20 when the block breaks, rises 5
// when the block holds, and stays put when there was none. The cooldown starts in all of these
// cases.
TEST_F(PlayerActionsTest, BumbreakCracksTheBlockBelowAndDropsOrBounces) {
  struct Case {
    const char* what;
    bool blockBelow;
    uint16_t flags;
    bool small;
    int wantCracks;  // -1 destroyed
    float wantDy;
  } cases[] = {
      {"full size: destroyed, the player drops 20", true, kRestingBlock, false, -1, -20.0f},
      {"small: two cracks, the player bounces 5", true, kRestingBlock, true, 2, 5.0f},
      {"a tile holds: bounce", true, kTile, false, 0, 5.0f},
      {"nothing below (walked off an edge): no hop", false, kRestingBlock, false, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    GameState game;
    if (c.blockBelow) Place(5, 1, STANDARD, c.flags);
    auto player = MakePlayer(&game, 5, 2);
    if (c.small) player->RespawnAt(5, 2);
    // Taken after the respawn, which places the player anew, so the difference below is the
    // bum-break's own.
    const float y = player->y;
    player->Bumbreak();
    EXPECT_FLOAT_EQ(player->y - y, c.wantDy);
    EXPECT_EQ(player->GetActionCooldown(), 600.0);
    EXPECT_EQ(player->GetSpriteDef().name, L"ID_BUMBREAK");
    const GridCell& cell = CellAt(5, 1);
    if (c.wantCracks < 0) {
      // With no block below there are no cracks to compare, so that case checks just the player.
      EXPECT_EQ(cell.sprite, nullptr);
    } else if (c.blockBelow) {
      EXPECT_EQ(cell.cracks, c.wantCracks);
    }
  }

  // In the air (after a jump): no bum-break.
  EmptyGrid();
  GameState game;
  Place(5, 1);
  auto player = MakePlayer(&game, 5, 2);
  player->Jump();
  player->Bumbreak();
  // A refused bum-break costs no cooldown, unlike one on the ground that finds nothing below.
  EXPECT_EQ(player->GetActionCooldown(), 0.0);
  EXPECT_EQ(CellAt(5, 1).cracks, 0);
}

TEST_F(PlayerActionsTest, BumbreakOnAVerticalGoalDrivesItsPlunger) {
  GameState game;
  Ostrel::AnimationSprite* goal = Place(5, 1, GOAL_VERTICAL, kTile);
  // The goal sprite takes ownership of the child, so this pointer is good only as long as the goal
  // stays in its cell. The bum-break has to find the plunger among the goal's children, which is
  // why it is given a name.
  auto* plunger = goal->AddChild(std::make_unique<Ostrel::AnimationSprite>(), "0plunger");
  auto player = MakePlayer(&game, 5, 2);
  player->Bumbreak();
  EXPECT_EQ(plunger->GetEffectCount(), 1u);  // the plunger's move down
  EXPECT_EQ(player->GetMarginY(), -10.0f);
  ASSERT_EQ(player->GetEffectCount(), 1u);  // the player's 16-unit slide down
  const float y = player->y;
  clock_.Advance(200);
  // The slide is an effect that runs on the clock, advanced above. Updating with 0 ms keeps the
  // player's own motion out, so the 16 units come from the effect alone.
  player->Update(0.0);
  EXPECT_NEAR(player->y, y - 16.0f, 1e-3f);
}

TEST_F(PlayerActionsTest, ThrowingWeaponsSpendOneShotPerThrowAndWaitForTheCooldown) {
  struct Case {
    int32_t pickup;
    int32_t weapon;
    // A shot may spawn several projectiles yet costs one unit: three parabomb shots give nine
    // spawns.
    int spawnsPerShot;
  } cases[] = {{ROCKET, Player::kRocket, 1}, {BOMB, Player::kBomb, 1}, {PARABOMB, Player::kParabomb, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    GameState game;
    ProjectileManager projectiles;
    auto player = MakePlayer(&game, 5, 1);
    GridCell cell;
    cell.type = c.pickup;
    player->ApplyPickup(cell);
    EXPECT_EQ(player->GetWeapon(), c.weapon);
    EXPECT_EQ(player->GetAmmo(), 3);
    player->Fire(&projectiles);
    EXPECT_EQ(projectiles.GetSpawnCount(), c.spawnsPerShot);
    EXPECT_EQ(player->GetAmmo(), 2);
    EXPECT_EQ(player->GetWeaponCooldown(), 600.0);
    // Refused for the cooldown, so it may neither spawn anything nor take a unit.
    player->Fire(&projectiles);  // still cooling down
    EXPECT_EQ(projectiles.GetSpawnCount(), c.spawnsPerShot);
    // One step of 600 ms runs off the whole cooldown.
    player->Update(600.0);
    player->Fire(&projectiles);
    player->Update(600.0);
    player->Fire(&projectiles);
    EXPECT_EQ(player->GetAmmo(), 0);
    EXPECT_EQ(projectiles.GetSpawnCount(), 3 * c.spawnsPerShot);
    // The cooldown is run off once more, so the last Fire is refused for want of ammunition and
    // not for the wait.
    player->Update(600.0);
    player->Fire(&projectiles);  // out of shots
    EXPECT_EQ(projectiles.GetSpawnCount(), 3 * c.spawnsPerShot);
  }
}

TEST_F(PlayerActionsTest, TheFartLiftsSpendsAUnitEvery300MsAndRunsUntilFireIsReleased) {
  TileFloor();
  auto player = MakePlayer(nullptr, 5, 1);
  GridCell fart;
  fart.type = FART;
  player->ApplyPickup(fart);
  ASSERT_EQ(player->GetAmmo(), 3);
  std::vector<int> ammo;
  for (int frame = 0; frame < 50; ++frame) {
    // Called on every frame, as with the fire button held down.
    player->Fire(nullptr);
    if (frame == 0) {
      EXPECT_FLOAT_EQ(player->velocityY, 0.34f);
      EXPECT_TRUE(player->HasFlag(Player::kFarting));
      EXPECT_FALSE(player->HasFlag(Player::kOnGround));
      EXPECT_TRUE(EmitterRunning(*player, "farts"));
      EXPECT_EQ(player->GetFrame(), 2);  // the last frame of the bum-break pose
    }
    Frame(*player, 20.0);
    ammo.push_back(player->GetAmmo());
  }
  // Units go at 0, 300 and 600 ms; then the lift stops but the fart goes on.
  EXPECT_EQ(ammo[0], 2);
  // A frame is 20 ms, so entry 15 is the first taken after 300 ms and entry 30 the first after 600
  // ms. Entry 14 still shows the count from the first unit.
  EXPECT_EQ(ammo[14], 2);
  EXPECT_EQ(ammo[15], 1);
  EXPECT_EQ(ammo[30], 0);
  EXPECT_EQ(ammo[49], 0);
  // After 1000 ms the player is falling again with no units left, yet the flag stays set until
  // StopFire.
  EXPECT_LT(player->velocityY, 0.0f);
  EXPECT_TRUE(player->HasFlag(Player::kFarting));
  player->StopFire();
  EXPECT_FALSE(player->HasFlag(Player::kFarting));
  EXPECT_FALSE(EmitterRunning(*player, "farts"));
}

// The lift is 0.34, half that for a small player, and nothing under a block or above y 448. A unit
// is spent in every case, with or without a lift.
TEST_F(PlayerActionsTest, TheFartDoesNotLiftUnderABlockInAnyRowNorAboveTheField) {
  struct Case {
    const char* what;
    int row;
    bool blockAbove;
    float y;  // 0: the row's floor
    bool small;
    float wantLift;
  } cases[] = {
      {"open sky", 3, false, 0.0f, false, 0.34f},      {"small", 3, false, 0.0f, true, 0.17f},
      {"a block above", 3, true, 0.0f, false, 0.0f},   {"a block above in row 0", 0, true, 0.0f, false, 0.0f},
      {"above y 448", 14, false, 449.0f, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    // The block goes in the row above the player's. The row 0 case makes sure that the lowest row
    // is checked like the others.
    if (c.blockAbove) Place(5, c.row + 1);
    auto player = MakePlayer(nullptr, 5, c.row);
    if (c.small) player->RespawnAt(5, c.row);
    if (c.y != 0.0f) player->y = c.y;
    GridCell fart;
    fart.type = FART;
    player->ApplyPickup(fart);
    player->Fire(nullptr);
    EXPECT_FLOAT_EQ(player->velocityY, c.wantLift);
    EXPECT_EQ(player->GetAmmo(), 2);
  }
}

TEST_F(PlayerActionsTest, ACrushedPlayerNeitherKicksNorFires) {
  GameState game;
  ProjectileManager projectiles;
  TileFloor();
  auto player = MakePlayer(&game, 5, 1);
  GridCell rocket;
  rocket.type = ROCKET;
  player->ApplyPickup(rocket);
  player->Crush();
  ASSERT_FALSE(player->HasFlag(Player::kActive));
  player->Kick();
  // A kick with nothing in front would have set 600, so 0 shows that the kick was refused and did
  // not just miss.
  EXPECT_EQ(player->GetActionCooldown(), 0.0);
  player->Fire(&projectiles);
  EXPECT_EQ(projectiles.GetSpawnCount(), 0);
  EXPECT_EQ(player->GetAmmo(), 3);  // the weapon waits for the respawn
  // The respawn makes the player active again and keeps the rocket with its shots.
  player->RespawnAt(5, 1);
  player->Fire(&projectiles);
  EXPECT_EQ(projectiles.GetSpawnCount(), 1);
}

TEST_F(PlayerActionsTest, AFartStillRunningStopsOnReleaseAfterAnotherWeaponIsCollected) {
  auto player = MakePlayer(nullptr, 5, 3);
  GridCell pickup;
  pickup.type = FART;
  player->ApplyPickup(pickup);
  player->Fire(nullptr);
  // The bomb replaces the fart as the weapon while the fart still runs, so StopFire has to go by
  // the running fart and not by the weapon now held.
  pickup.type = BOMB;
  player->ApplyPickup(pickup);
  ASSERT_EQ(player->GetWeapon(), Player::kBomb);
  player->StopFire();
  EXPECT_FALSE(player->HasFlag(Player::kFarting));
  EXPECT_FALSE(EmitterRunning(*player, "farts"));
}

TEST_F(PlayerActionsTest, RunNeedsTheGroundWhileThePushTimerComesBack) {
  GameState game;
  TileFloor();
  Place(7, 1);
  auto player = MakePlayer(&game, 6, 1);
  // Running into the block drives the push timer until it jumps to -180. The limit of 40 frames,
  // 800 ms, ends the loop if it never does, and the ASSERT below then fails.
  for (int frame = 0; frame < 40 && player->GetPushTimer() != -180.0; ++frame) {
    player->Run(false);
    Frame(*player, 20.0);
  }
  ASSERT_EQ(player->GetPushTimer(), -180.0);
  player->Run(false);  // on the ground: allowed during the push timer's way back
  EXPECT_FLOAT_EQ(player->velocityX, 0.3f);
  player->velocityX = 0.0f;
  player->Jump();
  player->Run(true);  // in the air with the timer below 0: refused
  // A refused Run changes nothing at all: neither the speed nor the side the player faces.
  EXPECT_EQ(player->velocityX, 0.0f);
  EXPECT_FALSE(player->HasFlag(Player::kFacingLeft));
}

// A pickup holds no block: above the player it stops neither a jump nor the fart's lift, and
// under the player it is no floor to build a scaffold on.
TEST_F(PlayerActionsTest, APickupIsNoBlockToThePlayer) {
  // The pickup carries the flags of a solid block as well, so CELL_PICKUP alone has to make the
  // difference.
  constexpr uint16_t kPickup = CELL_PICKUP | CELL_SOLID | CELL_FIXED | CELL_PUSHABLE | CELL_MOVABLE;
  struct Case {
    const char* what;
    uint16_t flags;
    bool held;
  } cases[] = {{"a block", kRestingBlock, true}, {"a pickup", kPickup, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    Place(5, 2, STANDARD, kTile);
    // Both cases place the same type and differ in the flags, so the result cannot come from the
    // type.
    Place(5, 4, STAR, c.flags);
    auto player = MakePlayer(nullptr, 5, 3);
    player->Jump();
    EXPECT_EQ(player->velocityY > 0.0f, !c.held);

    // A new player, since the first one has already jumped.
    player = MakePlayer(nullptr, 5, 3);
    GridCell fart;
    fart.type = FART;
    player->ApplyPickup(fart);
    player->Fire(nullptr);
    EXPECT_EQ(player->velocityY > 0.0f, !c.held);

    // The block now goes below the player instead of above. The pickup gives three scaffolds, and
    // one is used up within the update if there is a floor to build on: 2 remain over a block, 3
    // over a pickup.
    EmptyGrid();
    Place(5, 2, STAR, c.flags);
    GameState game;
    player = MakePlayer(&game, 5, 3);
    GridCell scaffold;
    scaffold.type = SCAFFOLD_T3;
    player->ApplyPickup(scaffold);
    player->Update(1000.0);
    EXPECT_EQ(player->GetScaffolds(), c.held ? 2 : 3);
  }
}
