// The player's life: squeezed under a block, saved by helmets, crushed, respawned small and grown
// up; pickups and their counts, the score rule, scaffolds, star power, lifts and the sounds.

#include <string>

#include "engine/render/ParticleSprite.h"
#include "game/ProjectileManager.h"
#include "game/SoundBank.h"
#include "tests/game/PlayerFixture.h"

using Testing::CellFloor;
using Testing::CellLeft;
using Testing::CellMiddle;
using Testing::kRestingBlock;
using Testing::kTile;

namespace {

// Drives a real Player through pickups, blows, crushes and respawns on the fixture's headless
// grid, then checks its counters, timers, flags, position and sounds. Pick applies a pickup
// directly, while BlockOnHead sets up a squeeze that Frame then plays out: each frame first
// gathers contacts from the grid and then updates the player with a chosen number of milliseconds.
// The grid is shared state, so tests that run several cases with blocks empty it between them.
// Power and squeeze timers run on the milliseconds passed to Update, but growing up again follows
// the fixture's clock, which has to be advanced by hand.
class PlayerLifeTest : public Testing::PlayerFixture {
 protected:
  // Uses a loose cell that is not part of the grid, so a pickup can be applied without placing a
  // sprite or emptying a cell. No time passes either, which leaves timers at their starting
  // values.
  static void Pick(Player& player, int32_t type) {
    GridCell cell;
    cell.type = type;
    player.ApplyPickup(cell);
  }
  // A block pressing on the head of a player standing in (col, row): its sprite sits on the head,
  // its record in the player's own cell, as the grid leaves it while the block dips in each frame.
  Ostrel::AnimationSprite* BlockOnHead(int col, int row) {
    // Place has to come first, since it records the sprite in the player's own cell and puts it at
    // that cell's floor. Only the sprite is then raised by one cell: for row 1 the record stays in
    // row 1 while the block's bottom is at the floor of row 2, level with the head of a 64 high
    // player.
    Ostrel::AnimationSprite* block = Place(col, row);
    block->y = CellFloor(row + 1);
    return block;
  }
};

}  // namespace

// Plays one life through in order, and each stage relies on what the last one left: three helmets,
// then two, one, none, the crush, the wait above the field and the small respawn.
TEST_F(PlayerLifeTest, HelmetsTakeTheBlowsThenTheNextBlockCrushesAndThePlayerComesBackSmall) {
  GameState game;
  TileFloor();
  auto player = MakePlayer(&game, 5, 1);
  Pick(*player, HELMUT);
  ASSERT_EQ(player->GetHelmets(), 3);
  EXPECT_TRUE(player->GetHelmet()->IsVisible());
  EXPECT_EQ(player->GetHelmet()->GetFrame(), 1);

  // First block: a helmet goes after 400 ms and the block takes 3 cracks; 400 ms later the
  // second helmet goes and the block (6 cracks) is destroyed.
  BlockOnHead(5, 1);
  // 19 frames of 20 ms make 380 ms, one frame short of the 400 ms blow, so the squeeze is on but
  // no helmet has gone yet.
  Frames(*player, 19, 20.0);
  EXPECT_TRUE(player->HasFlag(Player::kSqueezed));
  EXPECT_EQ(player->GetHelmets(), 3);
  Frame(*player, 20.0);
  EXPECT_EQ(player->GetHelmets(), 2);
  EXPECT_EQ(CellAt(5, 1).cracks, 3);
  Frames(*player, 20, 20.0);
  EXPECT_EQ(player->GetHelmets(), 1);
  EXPECT_EQ(CellAt(5, 1).sprite, nullptr);
  EXPECT_EQ(player->GetHelmet()->GetFrame(), 0);  // the last helmet
  // The destroyed block was still in the contact list of the frame that broke it. One more frame
  // gathers contacts without it, and only after that is the squeeze flag checked.
  Frame(*player, 20.0);
  EXPECT_FALSE(player->HasFlag(Player::kSqueezed));

  // Second block: the last helmet cracks it by 4 at once.
  BlockOnHead(5, 1);
  // Four cracks are enough to destroy a block, whereas the 3 cracks of the first blow above left
  // it standing. The player is unhurt, but has nothing left for the next block.
  Frames(*player, 20, 20.0);
  EXPECT_EQ(player->GetHelmets(), 0);
  EXPECT_EQ(CellAt(5, 1).sprite, nullptr);
  EXPECT_FALSE(player->GetHelmet()->IsVisible());
  EXPECT_EQ(player->GetHelmet()->GetFrame(), 1);
  EXPECT_TRUE(player->HasFlag(Player::kActive));

  // Third block: crushed.
  BlockOnHead(5, 1);
  Frames(*player, 20, 20.0);
  EXPECT_FALSE(player->HasFlag(Player::kActive));
  EXPECT_FLOAT_EQ(player->y, 1024.0f);
  EXPECT_FLOAT_EQ(player->x, CellMiddle(5));
  EXPECT_EQ(player->velocityX, 0.0f);
  EXPECT_EQ(player->velocityY, 0.0f);
  // One helmet pickup gives 24 and the crush takes 128, which makes -104. Helmets lost and blocks
  // broken by them add nothing, and the score may go below 0.
  EXPECT_EQ(player->GetScore(), 24 - 128);
  EXPECT_EQ(game.GetBlockEffects().GetLastScore(), -128);
  EXPECT_TRUE(game.IsReincarnationPending());
  // Waiting above the field: no gravity, no clamp, nothing under it.
  Frames(*player, 50, 20.0);
  EXPECT_FLOAT_EQ(player->y, 1024.0f);

  // The reincarnation block lands: small for 5000 ms, then grows over 300 ms.
  player->RespawnAt(5, 1);
  EXPECT_TRUE(player->HasFlag(Player::kActive));
  EXPECT_TRUE(player->HasFlag(Player::kOnGround));
  EXPECT_FLOAT_EQ(player->x, CellMiddle(5));
  EXPECT_FLOAT_EQ(player->y, CellFloor(1));
  EXPECT_EQ(player->GetWidth(), 48.0f);
  EXPECT_EQ(player->GetMarginX(), 0.0f);
  EXPECT_EQ(player->GetSmallTimer(), 5000.0);
  // Run sets the speed at once, without an Update, so the small player's speed can be read here.
  // Stop follows so that the player does not walk off during the 5 seconds of frames below.
  player->Run(false);
  EXPECT_FLOAT_EQ(player->velocityX, 0.25f);
  player->Stop();
  // 249 frames of 20 ms use up 4980 of the 5000 ms, so the player is still small with 20 ms left.
  // The next frame brings the timer to exactly 0 and sets the margin to -7, which makes the
  // contact box of a 64 wide player 50 wide.
  Frames(*player, 249, 20.0);
  EXPECT_EQ(player->GetMarginX(), 0.0f);
  Frame(*player, 20.0);
  EXPECT_EQ(player->GetSmallTimer(), 0.0);
  EXPECT_EQ(player->GetMarginX(), -7.0f);
  // Growth is measured on the clock, not on the milliseconds given to Update: the next frame
  // passes only 20 ms, yet the player reaches full size because the clock moved by 300.
  clock_.Advance(300);
  Frame(*player, 20.0);
  EXPECT_EQ(player->GetWidth(), 64.0f);
  EXPECT_EQ(player->GetHeight(), 64.0f);
}

TEST_F(PlayerLifeTest, ACrushAsksForTheReincarnationInTheRowOfThePlayersCell) {
  for (int row : {1, 4, 13}) {
    SCOPED_TRACE(row);
    // A fresh game for each row, so a pending reincarnation can only come from this crush. There
    // is no floor, but no Update runs before the crush either, so the player is still in its
    // starting row.
    GameState game;
    auto player = MakePlayer(&game, 7, row);
    // Gives the crush something to clear: four scaffolds and their running emitter.
    GridCell scaffold;
    scaffold.type = SCAFFOLD_T4;
    player->ApplyPickup(scaffold);
    player->Crush();
    EXPECT_TRUE(game.IsReincarnationPending());
    EXPECT_EQ(game.GetReincarnationRow(), row);
    EXPECT_EQ(player->GetScaffolds(), 0);
    EXPECT_FALSE(player->GetEmitter("scaffold")->GetSystem()->state == Ostrel::ParticleSystem::kRunning);
    EXPECT_FLOAT_EQ(player->GetHelmet()->y, 46.0f);
  }
}

TEST_F(PlayerLifeTest, ASqueezeWithoutTimePassingNeitherCrushesNorLifts) {
  GameState game;
  TileFloor();
  auto player = MakePlayer(&game, 5, 1);
  BlockOnHead(5, 1);
  Frame(*player, 20.0);
  const float y = player->y;
  // The first frame took 20 ms off the 400 ms squeeze timer, leaving 380. These frames keep
  // finding the block in contact but pass no time, so a count of frames instead of milliseconds
  // would show up as a crush.
  Frames(*player, 500, 0.0);
  EXPECT_TRUE(player->HasFlag(Player::kActive));
  EXPECT_FLOAT_EQ(player->y, y);
  EXPECT_EQ(player->GetSqueezeTimer(), 380.0);
}

TEST_F(PlayerLifeTest, PickupsGiveTheirPowersAndPoints) {
  struct Case {
    int32_t type;
    int scaffolds;
    bool star, kick;
    int helmets;
    int32_t weapon;
    int ammo;
    const char* emitter;  // started by the pickup, or null
  } cases[] = {
      {SCAFFOLD_T5, 5, false, false, 0, Player::kNoWeapon, 0, "scaffold"},
      {SCAFFOLD_T4, 4, false, false, 0, Player::kNoWeapon, 0, "scaffold"},
      {SCAFFOLD_T3, 3, false, false, 0, Player::kNoWeapon, 0, "scaffold"},
      {STAR, 0, true, false, 0, Player::kNoWeapon, 0, "star"},
      {ROCKET, 0, false, false, 0, Player::kRocket, 3, nullptr},
      {BOMB, 0, false, false, 0, Player::kBomb, 3, nullptr},
      {HELMUT, 0, false, false, 3, Player::kNoWeapon, 0, nullptr},
      {PARABOMB, 0, false, false, 0, Player::kParabomb, 3, nullptr},
      {KICK, 0, false, true, 0, Player::kNoWeapon, 0, "kick"},
      {FART, 0, false, false, 0, Player::kFart, 3, nullptr},
      {STANDARD, 0, false, false, 0, Player::kNoWeapon, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    GameState game;
    auto player = MakePlayer(&game, 5, 3);
    // No Update follows, so the scaffold and star timers are read at their full 900 and 10000 ms.
    Pick(*player, c.type);
    EXPECT_EQ(player->GetScaffolds(), c.scaffolds);
    EXPECT_EQ(player->GetScaffoldTimer(), c.scaffolds > 0 ? 900.0 : 0.0);
    EXPECT_EQ(player->HasStarPower(), c.star);
    EXPECT_EQ(player->GetStarTimer(), c.star ? 10000.0 : 0.0);
    EXPECT_EQ(player->HasKickPower(), c.kick);
    EXPECT_EQ(player->GetHelmets(), c.helmets);
    EXPECT_EQ(player->GetWeapon(), c.weapon);
    EXPECT_EQ(player->GetAmmo(), c.ammo);
    // No case names "farts", so that emitter has to stay off after every pickup here, FART
    // included.
    for (const char* name : {"scaffold", "star", "kick", "farts"}) {
      EXPECT_EQ(EmitterRunning(*player, name), c.emitter && std::string(c.emitter) == name) << name;
    }
    // The points do not depend on the type: even STANDARD, which gives no power, brings 24.
    EXPECT_EQ(player->GetScore(), 24);
    EXPECT_EQ(game.GetBlockEffects().GetLastScore(), 24);
  }
}

// The level checks take a pickup away: collected, it gives nothing, not even points; others still
// give theirs.
TEST_F(PlayerLifeTest, ARefusedPickupGivesNothing) {
  for (int32_t type : {SCAFFOLD_T5, STAR, HELMUT, ROCKET, KICK}) {
    SCOPED_TRACE(type);
    GameState game;
    auto player = MakePlayer(&game, 5, 3);
    // The mask has one bit for each type number, so types must stay below 32. PARABOMB is refused
    // as well, to show that several bits work together; BOMB is not in the mask and still gives
    // its weapon and 24 points.
    player->RefusePickups(1u << type | 1u << PARABOMB);
    Pick(*player, type);
    EXPECT_EQ(player->GetScaffolds(), 0);
    EXPECT_FALSE(player->HasStarPower());
    EXPECT_EQ(player->GetHelmets(), 0);
    EXPECT_EQ(player->GetWeapon(), Player::kNoWeapon);
    EXPECT_FALSE(player->HasKickPower());
    EXPECT_EQ(player->GetScore(), 0);
    Pick(*player, BOMB);
    EXPECT_EQ(player->GetWeapon(), Player::kBomb);
    EXPECT_EQ(player->GetScore(), 24);
  }
}

TEST_F(PlayerLifeTest, CollectingTheHeldWeaponAddsThreeUpTo99AndAnotherReplacesIt) {
  auto player = MakePlayer(nullptr, 5, 3);
  ProjectileManager projectiles;
  // 33 pickups of 3 rounds reach 99 exactly. After one shot leaves 98, the next pickup would make
  // 101 and is cut to 99.
  for (int i = 0; i < 33; ++i) Pick(*player, ROCKET);
  EXPECT_EQ(player->GetAmmo(), 99);
  player->Fire(&projectiles);
  EXPECT_EQ(player->GetAmmo(), 98);
  Pick(*player, ROCKET);
  EXPECT_EQ(player->GetAmmo(), 99);
  Pick(*player, BOMB);
  EXPECT_EQ(player->GetWeapon(), Player::kBomb);
  EXPECT_EQ(player->GetAmmo(), 3);
  Pick(*player, HELMUT);
  Pick(*player, HELMUT);
  EXPECT_EQ(player->GetHelmets(), 3);  // set, not added
}

// The cap is compared with the score before the change, not with the sum. 9999990 is below it, so
// 24 points are added in full and give 10000014; from 9999999 on, neither gains nor losses count.
TEST_F(PlayerLifeTest, TheScoreChangesOnlyWhileBelowTheCap) {
  struct Case {
    const char* what;
    int32_t start;
    bool crush;  // else a pickup
    int32_t want;
  } cases[] = {
      {"crush at 100", 100, true, -28},
      {"crush at the cap", 9999999, true, 9999999},
      {"crush above the cap", 10000014, true, 10000014},
      {"pickup just below the cap passes it", 9999990, false, 10000014},
      {"pickup at the cap", 9999999, false, 9999999},
      {"crush below 0", -500, true, -628},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState game;
    auto player = MakePlayer(&game, 5, 3);
    // The score starts at 0, below the cap, so this one call can set any starting value, even one
    // above the cap.
    player->AddScore(c.start);
    ASSERT_EQ(player->GetScore(), c.start);
    if (c.crush) {
      player->Crush();
    } else {
      Pick(*player, STAR);
    }
    EXPECT_EQ(player->GetScore(), c.want);
  }
  auto player = MakePlayer(nullptr, 5, 3);
  player->AddScore(9999999);
  player->AddScore(-5000000);
  EXPECT_EQ(player->GetScore(), 9999999);  // never lowered once there
}

TEST_F(PlayerLifeTest, ScaffoldsBuildUpUnderThePlayerEvery900Ms) {
  GameState game;
  TileFloor();
  Place(5, 1);
  auto player = MakePlayer(&game, 5, 2);
  Pick(*player, SCAFFOLD_T3);
  std::vector<int> buildFrames;
  float lastY = player->y;
  // 200 frames leave room for a fourth block, which would come at frame 183, so a scaffold count
  // that failed to run out would be noticed.
  for (int frame = 0; frame < 200; ++frame) {
    Frame(*player, 20.0);
    // A new block raises the player by a whole cell of 64 in one frame. Half a cell as the limit
    // picks out those jumps and ignores small movements.
    if (player->y > lastY + 32.0f) buildFrames.push_back(frame);
    lastY = player->y;
  }
  // The timer goes below 0 after 900 ms (frame 45), then 900 ms after each block.
  EXPECT_EQ(buildFrames, (std::vector<int>{45, 91, 137}));
  EXPECT_EQ(player->GetScaffolds(), 0);
  EXPECT_EQ(player->GetScaffoldTimer(), 0.0);
  EXPECT_FALSE(EmitterRunning(*player, "scaffold"));
  EXPECT_FLOAT_EQ(player->y, CellFloor(5));
  for (int row = 2; row <= 4; ++row) EXPECT_NE(CellAt(5, row).sprite, nullptr) << row;
  EXPECT_EQ(game.GetBlockEffects().GetLastKind(), 5);  // the blue flare at each new block
}

TEST_F(PlayerLifeTest, NoScaffoldIsBuiltUnderABlockInTheAirOrOffTheFloor) {
  struct Case {
    const char* what;
    int row;
    bool blockAbove, blockBelow;
  } cases[] = {
      {"a block in the cell above", 2, true, true},
      {"row 13", 13, false, true},
      {"nothing below (walked off an edge, still on ground)", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one grid. Without this, the blocks of the first case in rows 1 and 3 would
    // still surround the player in the last one, which needs nothing below.
    EmptyGrid();
    GameState game;
    if (c.blockBelow) Place(5, c.row - 1, STANDARD, kTile);
    if (c.blockAbove) Place(5, c.row + 1, STANDARD, kTile);
    auto player = MakePlayer(&game, 5, c.row);
    Pick(*player, SCAFFOLD_T3);
    // 1000 ms in all, past the 900 ms at which the first scaffold would be due, so a count of 3
    // means the build was held back and not merely early.
    for (int i = 0; i < 50; ++i) Frame(*player, 20.0);
    EXPECT_EQ(player->GetScaffolds(), 3);
    EXPECT_EQ(CellAt(5, c.row).sprite, nullptr);
  }
}

TEST_F(PlayerLifeTest, StarPowerDestroysTheBlocksItTouchesWithoutPickupsAndEnds) {
  GameState game;
  Place(5, 0, STANDARD, kTile);
  Place(5, 1, ROCKET);  // would leave a rocket pickup if cracked
  auto player = MakePlayer(&game, 5, 2);
  Pick(*player, STAR);
  Frame(*player, 20.0);  // lands on it
  EXPECT_EQ(CellAt(5, 1).sprite, nullptr);
  EXPECT_EQ(CellAt(5, 1).type, EMPTY);      // no pickup left behind
  EXPECT_NE(CellAt(5, 0).sprite, nullptr);  // tiles stay
  EXPECT_TRUE(EmitterRunning(*player, "star"));
  player->Update(9979.0);  // 10000 ms after the pickup, less the first frame's 20 and 1 more
  EXPECT_TRUE(player->HasStarPower());
  // The star timer now reaches exactly 0 and the power ends at once, unlike the scaffold timer,
  // which builds only after going below 0.
  player->Update(1.0);
  EXPECT_FALSE(player->HasStarPower());
  EXPECT_FALSE(EmitterRunning(*player, "star"));
}

TEST_F(PlayerLifeTest, AMultipliedBlockLiftsThePlayerInItsCellOntoIt) {
  struct Case {
    const char* what;
    int playerCol;
    int liftRow;
    bool wantLift;
  } cases[] = {
      {"the player's own cell", 5, 2, true},
      {"another column", 6, 2, false},
      {"another row", 5, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    auto player = MakePlayer(nullptr, c.playerCol, 2);
    Place(5, c.liftRow);
    player->LiftOntoBlock(5, c.liftRow);
    EXPECT_EQ(player->HasFlag(Player::kLandingPending), c.wantLift);
    // LiftOntoBlock only marks the landing; the move itself happens in Update. Passing 0 ms keeps
    // falling out of the result, so a refused lift leaves the player at the floor of row 2.
    player->Update(0.0);
    EXPECT_FLOAT_EQ(player->y, c.wantLift ? CellFloor(c.liftRow + 1) : CellFloor(2));
  }
  // A second multiplication above a pending landing follows the landing point up.
  EmptyGrid();
  auto player = MakePlayer(nullptr, 5, 2);
  Place(5, 2);
  player->LiftOntoBlock(5, 2);
  Place(5, 3);
  // The player's y is still in row 2, where a block in row 3 alone would be refused, as in the
  // last case above. It counts here because the pending landing is already at the floor of row 3,
  // and it moves on to row 4.
  player->LiftOntoBlock(5, 3);
  player->Update(0.0);
  EXPECT_FLOAT_EQ(player->y, CellFloor(4));
}

TEST_F(PlayerLifeTest, ThePortraitShowsTheIdleFrameAtHalfSizeAnchoredBottomLeft) {
  auto player = MakePlayer(nullptr, 5, 3);
  // Running first shows that the portrait takes the idle frame whatever the player is doing.
  // Making it also halts the player's own animation, which is why 100 ms later its frame is still
  // 0.
  player->Run(false);
  std::unique_ptr<Ostrel::AnimationSprite> portrait = player->MakePortrait();
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(portrait->GetTexture(), player->GetTexture());
  EXPECT_EQ(portrait->GetSpriteDef().name, L"ID_IDLE");
  EXPECT_EQ(portrait->GetWidth(), 48.0f);
  EXPECT_EQ(portrait->GetHeight(), 48.0f);
  EXPECT_EQ(portrait->GetAnchorH(), 0);
  EXPECT_EQ(portrait->GetAnchorV(), 2);
  EXPECT_TRUE(player->IsAnimationHalted());
  player->Update(100.0);
  EXPECT_EQ(player->GetFrame(), 0);
}

TEST_F(PlayerLifeTest, StoppingSoundsNeverLoadsThem) {
  std::vector<std::wstring> loaded;
  SoundBank* bank = SoundBank::GetInstance();
  // The loader notes each requested name and returns no sound, so the list shows exactly what the
  // player caused to be loaded.
  bank->SetLoaderForTesting({[&loaded](const std::wstring& name) -> Ostrel::Sound* {
                               loaded.push_back(name);
                               return nullptr;
                             },
                             [](Ostrel::Sound*) {},
                             {},
                             {}});
  bank->SetEnabled(true);
  {
    auto player = MakePlayer(nullptr, 5, 3);  // Reset stops four loops
    player->Stop();
    player->Reset();
    EXPECT_TRUE(loaded.empty());
    // Proves that the loader is reached when something plays; without this, the empty lists around
    // it would mean little.
    Pick(*player, FART);  // plays: loads
    EXPECT_EQ(loaded, (std::vector<std::wstring>{L"pickup_powerup"}));
    loaded.clear();
    player->StopFire();
    EXPECT_TRUE(loaded.empty());
    // Leaves star power on when the player is destroyed, so the destructor's Reset runs with a
    // power still active.
    Pick(*player, STAR);
    EXPECT_EQ(loaded, (std::vector<std::wstring>{L"starpower", L"pickup_star"}));
    loaded.clear();
  }  // the destructor's Reset
  EXPECT_TRUE(loaded.empty());
  bank->SetEnabled(false);
  // The loader refers to the local list, while the bank is a shared instance. It must be replaced
  // before this function returns, or a later load would write to a list that is gone.
  bank->SetLoaderForTesting({});
  SoundBank::DestroyInstance();
}
