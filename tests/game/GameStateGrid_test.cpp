// The block grid's rules on a headless game screen: spawning, falling, bouncing, settling,
// pushing, walls and the goal plungers.

#include <gtest/gtest.h>

#include "engine/render/AnimationSprite.h"
#include "game/GameStateFixture.h"

using Testing::CellFloorY;
using Testing::CellLeftX;

namespace {

// Drives the block grid of a headless game and checks each cell record against the sprite it
// points to. Tests fill cells with Place, Tile or SpawnBlock, then either call one rule directly,
// such as UpdateGrid or PushBlock, or run whole frames of 16 ms. A sprite stays the same object
// while its record moves from cell to cell, so tests hold the sprite pointer and look the cell up
// again afterwards. Cases in a table share the grid and the player, so the loops empty the grid
// before setting up the next case.
class GameStateGridTest : public Testing::GameStateFixture {};

TEST_F(GameStateGridTest, SpawnTable) {
  struct Case {
    const char* what;
    bool falling;
    bool fadeIn;
    int blockRow;  // an occupied row of the column, or -1
    bool spawns;
    uint16_t flags;
    float vy;
  };
  // The two flag values differ only in the lowest bit, which a falling spawn has and a placed or
  // fading one lacks. Rows 12 and 13 are the ones that refuse a spawn into row 14.
  const Case cases[] = {
      {"random falling block", true, false, -1, true, 0x107, -0.69f},
      {"placed block is not bouncy", false, false, -1, true, 0x106, 0.0f},
      {"row 12 taken: no block", true, false, 12, false, 0, 0.0f},
      {"row 13 taken: no block", true, false, 13, false, 0, 0.0f},
      {"row 11 taken is fine", true, false, 11, true, 0x107, -0.69f},
      {"a fading block ignores a full column", false, true, 13, true, 0x106, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    if (c.blockRow >= 0) Place(4, c.blockRow);
    game_->SpawnBlock(c.falling, 4, 14, c.fadeIn);
    const GridCell& cell = CellAt(4, 14);
    // Fatal on purpose: the checks below dereference the sprite, so a wrong null must end the test
    // here.
    ASSERT_EQ(cell.sprite != nullptr, c.spawns);
    if (!c.spawns) continue;
    EXPECT_EQ(cell.type, STANDARD);
    EXPECT_EQ(cell.col, 4);
    EXPECT_EQ(cell.row, 14);
    EXPECT_EQ(cell.flags, c.flags);
    EXPECT_FLOAT_EQ(cell.sprite->velocityY, c.vy);
    EXPECT_FLOAT_EQ(cell.sprite->x, CellLeftX(4));
    EXPECT_FLOAT_EQ(cell.sprite->y, CellFloorY(14));
    EXPECT_FLOAT_EQ(cell.sprite->z, 5.0f);
    EXPECT_EQ(cell.sprite->GetEffectCount(), c.fadeIn ? 1u : 0u);
    ASSERT_NE(cell.sprite->FindChild("crack"), nullptr);
    EXPECT_FALSE(cell.sprite->FindChild("crack")->IsVisible());
  }
}

TEST_F(GameStateGridTest, RandomSpawnUsesTheSpawnColumnsAndNothingWithoutThem) {
  // No spawn column (a failed load, or a fixed tile in every column): nothing spawns, no crash.
  game_->SpawnBlock(true, -1, -1, false);
  for (const GridCell& cell : g_BlockGrid) EXPECT_EQ(cell.sprite, nullptr);

  // With two columns the valid indices are 0 and 1. The two random extremes below must map to
  // exactly these, so r = 1 may not run past the end of the list.
  GameStateTestAccess::SetSpawnColumns(*game_, {3, 7});
  nextRandom_ = 0x7FFF;  // r = 1: the last column
  game_->SpawnBlock(true, -1, -1, false);
  EXPECT_NE(CellAt(7, 14).sprite, nullptr);
  nextRandom_ = 0;
  game_->SpawnBlock(true, -1, -1, false);
  EXPECT_NE(CellAt(3, 14).sprite, nullptr);
}

TEST_F(GameStateGridTest, DestroyedSpritesAreReusedInOrderWithTheirCrackReset) {
  game_->SpawnBlock(false, 2, 3, false);
  game_->SpawnBlock(false, 5, 3, false);
  Ostrel::AnimationSprite* first = CellAt(2, 3).sprite;
  Ostrel::AnimationSprite* second = CellAt(5, 3).sprite;
  // Cracking the first block before it is destroyed gives its crack child a state that would show
  // on the next block if reuse did not reset it.
  game_->CrackBlock(CellAt(2, 3), 2);
  game_->DestroyBlock(CellAt(2, 3), false, false);
  game_->DestroyBlock(CellAt(5, 3), false, false);
  ASSERT_EQ(game_->GetSpritePool().size(), 2u);
  EXPECT_FALSE(first->IsVisible());

  // The pool hands sprites out first in, first out: the block destroyed first supplies this spawn,
  // the second one the next spawn.
  game_->SpawnBlock(false, 8, 3, false);
  EXPECT_EQ(CellAt(8, 3).sprite, first);
  EXPECT_TRUE(first->IsVisible());
  EXPECT_FALSE(first->FindChild("crack")->IsVisible());
  EXPECT_EQ(static_cast<Ostrel::AnimationSprite*>(first->FindChild("crack"))->GetFrame(), 0);
  game_->SpawnBlock(false, 9, 3, false);
  EXPECT_EQ(CellAt(9, 3).sprite, second);
  EXPECT_TRUE(game_->GetSpritePool().empty());
}

// A pooled sprite keeps nothing of the block it showed: an activator's flash does not go on
// playing on the plain block that reuses it.
TEST_F(GameStateGridTest, AReusedSpriteStartsStill) {
  Ostrel::AnimationSprite* flashing = Place(2, 3, ACTIVATOR_BLUE);
  flashing->Play(Ostrel::AnimationSprite::kLoop);
  clock_.Advance(100);
  flashing->Update(100.0);
  game_->DestroyBlock(CellAt(2, 3), false, false);
  EXPECT_FALSE(flashing->IsPlaying());
  EXPECT_EQ(flashing->GetFrame(), 0);

  game_->SpawnBlock(false, 8, 3, false);
  ASSERT_EQ(CellAt(8, 3).sprite, flashing);
  EXPECT_EQ(CellAt(8, 3).type, STANDARD);
  EXPECT_FALSE(flashing->IsPlaying());
  EXPECT_EQ(flashing->GetFrame(), 0);
  EXPECT_EQ(flashing->GetEffectCount(), 0u);
  Frames(20);
  EXPECT_EQ(flashing->GetFrame(), 0);
}

TEST_F(GameStateGridTest, ReincarnationBlockGoesToThePlayersColumnAndKeepsOthersOut) {
  MovePlayer(6, 3);
  game_->RequestReincarnation(3);
  // Both the column list and the random value point to column 12, so a block in column 6 can only
  // come from the player's position.
  GameStateTestAccess::SetSpawnColumns(*game_, {6, 12});
  nextRandom_ = 0x7FFF;  // would pick column 12
  Place(6, 13);          // a full column does not stop it
  game_->SpawnBlock(true, -1, -1, false);
  const GridCell& rein = CellAt(6, 14);
  ASSERT_NE(rein.sprite, nullptr);
  EXPECT_EQ(rein.type, REINCARNATION);
  EXPECT_TRUE(game_->IsReincarnationActive());
  EXPECT_FALSE(game_->IsReincarnationPending());
  EXPECT_NE(rein.sprite->FindChild("sparks"), nullptr);
  EXPECT_NE(rein.sprite->FindChild("portrait"), nullptr);

  // While it is in the field no other block comes down the player's column.
  EmptyCell(CellAt(6, 13));
  // Column 6 was cleared at row 13 just above, so this refusal comes from the active reincarnation
  // block and not from the full-column rule. Column 7 below shows that the ban covers one column.
  game_->SpawnBlock(false, 6, 10, false);
  EXPECT_EQ(CellAt(6, 10).sprite, nullptr);
  game_->SpawnBlock(false, 7, 10, false);
  EXPECT_NE(CellAt(7, 10).sprite, nullptr);
}

// A fresh block falls at a constant 0.69 units per ms, bounces twice at 30 % of its speed under
// gravity and comes to rest snapped to its row; a placed block that loses its support drops at
// 0.345 and, not being bouncy, stops at once.
TEST_F(GameStateGridTest, FallBounceAndSettleTrajectories) {
  struct Case {
    const char* what;
    bool falling;
    int startRow;
    int bounces;
    int restRow;
  };
  const Case cases[] = {
      {"spawned block onto the floor", true, 14, 2, 1},
      {"placed block drops onto the floor", false, 6, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    TileFloor();
    game_->SpawnBlock(c.falling, 10, c.startRow, false);
    // Taken now because the record leaves this cell during the fall. The same pointer must turn up
    // in the rest cell.
    Ostrel::AnimationSprite* s = CellAt(10, c.startRow).sprite;
    ASSERT_NE(s, nullptr);
    int bounces = 0;
    float lastVy = s->velocityY;
    float firstVy = 0.0f;
    for (int frame = 0; frame < 400; ++frame) {
      Frames(1);
      // A placed block still has speed 0 after spawning and gets its -0.345 in the first update,
      // so the speed is sampled after one frame.
      if (frame == 0) firstVy = s->velocityY;
      // A bounce is a change from downward to upward speed between two frames. Landing with speed
      // 0 does not count, which is why the placed block scores none.
      if (lastVy < 0.0f && s->velocityY > 0.0f) ++bounces;
      lastVy = s->velocityY;
    }
    EXPECT_FLOAT_EQ(firstVy, c.falling ? -0.69f : -0.345f);
    EXPECT_EQ(bounces, c.bounces);
    const GridCell& rest = CellAt(10, c.restRow);
    EXPECT_EQ(rest.sprite, s);
    EXPECT_FALSE(rest.Has(CELL_BOUNCING));
    EXPECT_FLOAT_EQ(s->velocityY, 0.0f);
    EXPECT_FLOAT_EQ(s->y, CellFloorY(c.restRow));
    // Start and rest rows differ in both cases, so this checks that the start cell was emptied
    // when the record moved on.
    EXPECT_EQ(CellAt(10, c.startRow).sprite, c.startRow == c.restRow ? s : nullptr);
  }
}

TEST_F(GameStateGridTest, FirstBounceKeepsThirtyPercent) {
  TileFloor();
  game_->SpawnBlock(true, 3, 2, false);
  Ostrel::AnimationSprite* s = CellAt(3, 2).sprite;
  while (s->velocityY < 0.0f) Frames(1);
  // 0.69 * 0.3 = 0.207 upwards, less 0.015 of gravity, leaves 0.192.
  EXPECT_NEAR(s->velocityY, 0.69f * 0.3f - 0.015f, 1e-5f);  // landed, then one step of gravity
  EXPECT_TRUE(CellAt(3, 1).Has(CELL_BOUNCING));
}

// Frames with no time (pause, unfocused window) build up no speed in a bouncing block.
TEST_F(GameStateGridTest, ZeroMillisecondFramesBuildUpNoSpeed) {
  TileFloor();
  game_->SpawnBlock(true, 3, 2, false);
  Ostrel::AnimationSprite* s = CellAt(3, 2).sprite;
  while (s->velocityY < 0.0f) Frames(1);
  const float vy = s->velocityY;
  const float y = s->y;
  // If every frame took its 0.015 of gravity regardless of elapsed time, 500 frames would turn
  // 0.192 into about -7.3.
  Frames(500, 0.0);
  EXPECT_FLOAT_EQ(s->velocityY, vy);
  EXPECT_FLOAT_EQ(s->y, y);
  // Play goes on as before: the block still settles in row 1.
  Frames(300);
  EXPECT_EQ(CellAt(3, 1).sprite, s);
  EXPECT_FLOAT_EQ(s->y, CellFloorY(1));
}

TEST_F(GameStateGridTest, SupportRules) {
  struct Case {
    const char* what;
    int lowerLeftOffset;  // x offset of a block in the lower-left cell, or 999 for none
    int playerCol;        // the player's column under the block (row 3), or -1
    float playerDx;       // the player's x offset from the block's centre
    bool falls;
  };
  // Cells are 64 units wide, so a lower-left neighbour holds the block once it reaches more than
  // 32 units under it. The player's head holds it up to 2 units off centre.
  const Case cases[] = {
      {"nothing under it", 999, -1, 0.0f, true},
      {"lower-left neighbour in its cell", 0, -1, 0.0f, true},
      {"lower-left neighbour slid half under", 32, -1, 0.0f, true},
      {"lower-left neighbour slid more than half under", 33, -1, 0.0f, false},
      {"player's head right under it", 999, 8, 0.0f, false},
      {"player's head 2 units off", 999, 8, 2.0f, false},
      {"player's head 3 units off", 999, 8, 3.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    // Parks the player in a far corner so that the position from the previous case cannot hold up
    // the block.
    MovePlayer(19, 14);
    Ostrel::AnimationSprite* s = Place(8, 4);
    if (c.lowerLeftOffset != 999) {
      Ostrel::AnimationSprite* n = Place(7, 3);
      // Moves only the sprite: the record stays in column 7, as for a block caught in the middle
      // of a slide.
      n->x += static_cast<float>(c.lowerLeftOffset);
    }
    if (c.playerCol >= 0) {
      GetPlayer()->SetPosition({CellLeftX(c.playerCol) + 32.0f + c.playerDx, CellFloorY(3), 6.0f});
    }
    // One direct pass is enough, since the fall speed is set in the same update that finds no
    // support.
    game_->UpdateGrid();
    if (c.falls) {
      EXPECT_FLOAT_EQ(s->velocityY, -0.345f);
    } else {
      EXPECT_FLOAT_EQ(s->velocityY, 0.0f);
    }
  }
}

TEST_F(GameStateGridTest, PushSlidesOneCellIn200MsAndTheRecordFollows) {
  TileFloor();
  struct Case {
    int dir;
    int toCol;
  };
  // Direction 0 pushes left and 1 pushes right.
  for (const Case c : {Case{0, 4}, Case{1, 6}}) {
    SCOPED_TRACE(c.dir);
    EmptyGrid();
    TileFloor();
    Ostrel::AnimationSprite* s =
        Place(5, 1, STANDARD, CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE | CELL_BOUNCY);
    game_->PushBlock(CellAt(5, 1), c.dir);
    EXPECT_FALSE(CellAt(5, 1).Has(CELL_BOUNCY));
    // 14 steps of 16 ms make 224 ms, past the 200 ms slide. The clock is advanced by hand along
    // with the frames, and the extra time below lets the record settle in its new cell.
    for (int i = 0; i < 14; ++i) {
      clock_.Advance(16);
      Frames(1);
    }
    clock_.Advance(50);
    Frames(2);
    EXPECT_FLOAT_EQ(s->x, CellLeftX(c.toCol));
    EXPECT_EQ(CellAt(c.toCol, 1).sprite, s);
    EXPECT_EQ(CellAt(5, 1).sprite, nullptr);
  }
}

TEST_F(GameStateGridTest, PushIsRefused) {
  struct Case {
    const char* what;
    int col;
    uint16_t flags;
    int dir;
    bool blocker;
  };
  const uint16_t movable = CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE;
  // Each row breaks one condition for a push and keeps the others, so a refusal points to that
  // condition.
  const Case cases[] = {
      {"not pushable", 5, CELL_SOLID | CELL_MOVABLE, 1, false},
      {"part of a chain search", 5, static_cast<uint16_t>(movable | CELL_CHAIN_VISITED), 1, false},
      {"target cell taken", 5, movable, 1, true},
      {"left edge", 0, movable, 0, false},
      {"right edge", 19, movable, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    Ostrel::AnimationSprite* s = Place(c.col, 3, STANDARD, c.flags);
    if (c.blocker) Place(c.col + 1, 3);
    game_->PushBlock(CellAt(c.col, 3), c.dir);
    // An accepted push would put a slide effect on the sprite, so no effect means refused. No
    // frame runs, so the missing floor does not matter.
    EXPECT_EQ(s->GetEffectCount(), 0u);
  }
}

TEST_F(GameStateGridTest, WallsStopSlidingBlocksAndPickups) {
  struct Case {
    const char* what;
    int col;
    float startDx;
    float vx;
    int frames;
    float endX;
  };
  // Ten frames of 16 ms at 0.2 cover 32 units. From -630 the block would reach -662 and is held at
  // -640; from 566 it would reach 598 and is held at 576. The tossed one ends at 544.
  const Case cases[] = {
      {"sliding left into column 0 stops at -640", 0, 10.0f, -0.2f, 10, -640.0f},
      {"sliding right in column 19 stops at 576", 19, -10.0f, 0.2f, 10, 576.0f},
      // Tossed out of column 19 towards the player on its left, a pickup leaves the wall.
      {"tossed left out of column 19 moves on", 19, 0.0f, -0.2f, 10, 576.0f - 32.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    TileFloor();
    Ostrel::AnimationSprite* s = Place(c.col, 1);
    s->x += c.startDx;
    s->velocityX = c.vx;
    Frames(c.frames);
    EXPECT_NEAR(s->x, c.endX, 0.01f);
  }
}

// Real pickups, left by a cracked block and tossed towards the player: a wall or a block stops
// them flush against it, in their own cell, in either direction; a wall behind them does not.
TEST_F(GameStateGridTest, TossedPickupsStopAtWallsAndBlocksTheyReach) {
  struct Case {
    const char* what;
    int col;
    int playerCol;
    int blockCol;  // a block beside it in row 1, or -1
    float endX;
    int endCol;
    float endVx;
  };
  const Case cases[] = {
      {"tossed left out of column 19", 19, 10, -1, 592.0f - 192.0f, 16, -0.2f},
      {"tossed right out of column 0", 0, 10, -1, -624.0f + 192.0f, 3, 0.2f},
      {"tossed right into the right wall", 18, 19, -1, 640.0f - 32.0f, 19, 0.0f},
      {"tossed left into the left wall", 1, 0, -1, -640.0f, 0, 0.0f},
      {"tossed right against a block", 5, 12, 6, CellLeftX(6) - 32.0f, 5, 0.0f},
      {"tossed left against a block", 5, 0, 4, CellLeftX(5), 5, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    TileFloor();
    MovePlayer(c.playerCol, 8);
    Ostrel::AnimationSprite* block = c.blockCol >= 0 ? Place(c.blockCol, 1) : nullptr;
    Place(c.col, 1, STAR);
    game_->DestroyBlock(CellAt(c.col, 1), true, true);
    Ostrel::AnimationSprite* pickup = CellAt(c.col, 1).sprite;
    ASSERT_NE(pickup, nullptr);
    ASSERT_TRUE(CellAt(c.col, 1).Has(CELL_PICKUP));
    ASSERT_FLOAT_EQ(pickup->GetWidth(), 32.0f);
    Frames(60);
    EXPECT_NEAR(pickup->x, c.endX, 0.01f);
    EXPECT_FLOAT_EQ(pickup->velocityX, c.endVx);
    EXPECT_EQ(CellAt(c.endCol, 1).sprite, pickup);
    if (block) {
      EXPECT_EQ(CellAt(c.blockCol, 1).sprite, block);
      EXPECT_FLOAT_EQ(block->x, CellLeftX(c.blockCol));
    }
  }
}

TEST_F(GameStateGridTest, BlockMovingRightStopsWhenTheNextCellIsTaken) {
  TileFloor();
  Ostrel::AnimationSprite* s = Place(5, 1);
  Place(7, 1);
  s->velocityX = 0.2f;
  // 40 frames at 0.2 would cover 128 units, two full cells, and carry the block into the taken
  // column 7. It has to stop in column 6.
  Frames(40);
  EXPECT_FLOAT_EQ(s->velocityX, 0.0f);
  EXPECT_EQ(CellAt(6, 1).sprite, s);
}

TEST_F(GameStateGridTest, GoalPlungers) {
  struct Case {
    int32_t type;
    int dir;
    float dx, dy;
  };
  const Case cases[] = {
      {GOAL_LEFT, 0, -20.0f, 0.0f}, {GOAL_LEFT, 1, 0.0f, 0.0f},       {GOAL_RIGHT, 1, 20.0f, 0.0f},
      {GOAL_RIGHT, 0, 0.0f, 0.0f},  {GOAL_VERTICAL, 2, 0.0f, -14.0f}, {GOAL_VERTICAL, 0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " dir " << c.dir);
    // A matching push wins the level, so each case needs a fresh game that is set back to play.
    game_ = std::make_unique<GameState>();
    MovePlayer(19, 14);
    EmptyGrid();
    GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
    Ostrel::AnimationSprite* goal = Tile(8, 2, c.type);
    auto* plunger = goal->AddChild(std::make_unique<Ostrel::AnimationSprite>(), "0plunger");
    // A start away from zero shows that the plunger moves relative to its own position.
    plunger->SetPosition({5.0f, 6.0f, 1.0f});
    game_->PushBlock(CellAt(8, 2), c.dir);
    const bool moves = c.dx != 0.0f || c.dy != 0.0f;
    EXPECT_EQ(plunger->GetEffectCount(), moves ? 1u : 0u);
    // Updates the goal sprite alone for 320 ms, which runs the plunger's effect without any grid
    // update.
    for (int i = 0; i < 20; ++i) {
      clock_.Advance(16);
      goal->Update(16.0);
    }
    EXPECT_FLOAT_EQ(plunger->x, 5.0f + c.dx);
    EXPECT_FLOAT_EQ(plunger->y, 6.0f + c.dy);
    // The level is won exactly when the plunger moves; a push from the wrong side leaves both
    // untouched.
    EXPECT_EQ(game_->GetPhase() == GamePhase::Won, moves);
  }
}

TEST_F(GameStateGridTest, GoalWithoutPlungerAndAnEmptyCellAreIgnored) {
  Tile(8, 2, GOAL_LEFT);
  game_->PushBlock(CellAt(8, 2), 0);
  // A local record that is not part of the grid, so its position cannot be used as an index.
  GridCell outside;
  EmptyCell(outside);  // col and row -1: the type is read through the guarded accessor
  game_->PushBlock(outside, 0);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Playing);
}

TEST_F(GameStateGridTest, PickupsAreCollectedAndCrushed) {
  // A pickup the player touches is collected: +24 and the cell emptied.
  MovePlayer(4, 1);
  Place(4, 1, STAR, CELL_PICKUP | CELL_SOLID | CELL_FIXED | CELL_PUSHABLE | CELL_MOVABLE);
  Tile(4, 0);
  game_->UpdateGrid();
  EXPECT_EQ(CellAt(4, 1).sprite, nullptr);
  EXPECT_EQ(Score(), 24);
  EXPECT_TRUE(GetPlayer()->HasStarPower());

  // A resting pickup with a block above it is crushed.
  MovePlayer(19, 14);
  // The floor tile makes the pickup a resting one, and the player is far away, so it can vanish
  // only through the block above.
  Tile(9, 0);
  Place(9, 1, KICK, CELL_PICKUP | CELL_SOLID | CELL_FIXED | CELL_PUSHABLE | CELL_MOVABLE);
  Place(9, 2);
  game_->UpdateGrid();
  EXPECT_EQ(CellAt(9, 1).sprite, nullptr);
}

TEST_F(GameStateGridTest, FallingBlockDestroysAPickupAndFallsIntoItsCell) {
  TileFloor();
  Place(6, 1, HELMUT, CELL_PICKUP | CELL_SOLID | CELL_FIXED | CELL_PUSHABLE | CELL_MOVABLE);
  game_->SpawnBlock(true, 6, 3, false);
  Ostrel::AnimationSprite* s = CellAt(6, 3).sprite;
  Frames(300);
  // The block's record has replaced the pickup's in row 1, type included, instead of coming to
  // rest on top of it in row 2.
  EXPECT_EQ(CellAt(6, 1).sprite, s);
  EXPECT_EQ(CellAt(6, 1).type, STANDARD);
}

TEST_F(GameStateGridTest, FurnacesRestartTheirAnimation) {
  Ostrel::AnimationSprite* furnace = Tile(3, 5, FURNACE);
  AnimateFurnaces();
  EXPECT_TRUE(furnace->IsPlaying());
  // The restart must set the mode as well as start playback.
  EXPECT_EQ(furnace->GetMode(), Ostrel::AnimationSprite::kPingPongOnceThenNext);
}

}  // namespace
