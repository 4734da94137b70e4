// Cracking, destroying, activators, chains and multiplication, with their points.

#include <gtest/gtest.h>

#include "engine/render/AnimationSprite.h"
#include "game/GameStateFixture.h"

using Testing::CellFloorY;
using Testing::CellLeftX;

namespace {

// CELL_FIXED alone would make DestroyBlock refuse the cell, as it does for tiles; together with
// CELL_PICKUP the cell can still be destroyed, while CrackBlock leaves both kinds alone.
constexpr uint16_t kPickupFlags = CELL_PICKUP | CELL_SOLID | CELL_FIXED | CELL_PUSHABLE | CELL_MOVABLE;

// The grid is global and outlives a single table row, so tests that loop over cases call EmptyGrid
// at the start of each one, and also build a new GameState where score, effects or pool must start
// from zero.
class GameStateDestructionTest : public Testing::GameStateFixture {};

// A block goes when its cracks plus the amount reach 4: 3 + 1 and 0 + 4 destroy it, while 2 + 1
// stops at 3 and shows the overlay. Amounts of zero or less change nothing, so 1 with -2 stays 1
// instead of being repaired.
TEST_F(GameStateDestructionTest, CrackTable) {
  struct Case {
    const char* what;
    uint16_t flags;
    int before;
    int amount;
    bool destroyed;
    int cracks;  // afterwards, when not destroyed
    // False for the negative amount although that cell holds one crack: the count is written
    // straight into the cell, and the overlay is only shown by a call that adds a crack.
    bool crackShown;
  };
  const uint16_t block = CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE;
  const Case cases[] = {
      {"fixed tile", CELL_SOLID | CELL_FIXED, 0, 4, false, 0, false},
      {"pickup (carries the fixed bit)", kPickupFlags, 0, 4, false, 0, false},
      {"amount 0", block, 0, 0, false, 0, false},
      {"negative amount", block, 1, -2, false, 1, false},
      {"one crack", block, 0, 1, false, 1, true},
      {"third crack", block, 2, 1, false, 3, true},
      {"fourth crack destroys", block, 3, 1, true, 0, false},
      {"four at once destroys", block, 0, 4, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    // Spawned rather than placed by hand, because the test needs the child sprite named "crack".
    // The flags and cracks it was given are then overwritten by those of the case.
    game_->SpawnBlock(false, 4, 4, false);
    GridCell& cell = CellAt(4, 4);
    cell.flags = c.flags;
    cell.cracks = c.before;
    // Looked up before the call, since a destroyed cell no longer has a sprite to search.
    Ostrel::AnimationSprite* crack = static_cast<Ostrel::AnimationSprite*>(cell.sprite->FindChild("crack"));
    EXPECT_EQ(game_->CrackBlock(cell, c.amount), c.destroyed);
    if (c.destroyed) {
      EXPECT_EQ(cell.sprite, nullptr);
      continue;
    }
    EXPECT_EQ(cell.cracks, c.cracks);
    EXPECT_EQ(crack->IsVisible(), c.crackShown);
  }
}

TEST_F(GameStateDestructionTest, DestroyTable) {
  struct Case {
    int32_t type;
    int kind;  // smoke kind, or -1 for none
    int points;
  };
  const Case cases[] = {
      {STANDARD, 0, 8}, {SCAFFOLD_T5, 0, 8},   {KICK, 0, 8}, {BLUE, 2, 8},           {ACTIVATOR_BLUE, 2, 8},
      {RED, 1, 8},      {ACTIVATOR_RED, 1, 8}, {FART, 3, 8}, {REINCARNATION, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EmptyGrid();
    // The checks below expect exact totals (one effect at most, one pooled sprite, the points of
    // one block), so nothing may carry over from the previous type.
    game_ = std::make_unique<GameState>();
    MovePlayer(19, 14);
    Ostrel::AnimationSprite* s = Place(4, 4, c.type);
    // The second argument asks for a pickup to be left and the third for that pickup to be tossed.
    // With no pickup asked for, the cell must end up empty for every type in the table.
    game_->DestroyBlock(CellAt(4, 4), false, true);
    EXPECT_EQ(CellAt(4, 4).sprite, nullptr);
    EXPECT_EQ(CellAt(4, 4).type, EMPTY);
    EXPECT_FALSE(s->IsVisible());
    EXPECT_EQ(Score(), c.points);
    EXPECT_EQ(game_->GetBlockEffects().GetSpawnCount(), c.kind >= 0 ? 1 : 0);
    if (c.kind >= 0) {
      EXPECT_EQ(game_->GetBlockEffects().GetLastKind(), c.kind);
    }
    // The sprite goes to the pool instead of being freed, the reincarnation block's included, so
    // the pointer s can still be read after its cell is cleared.
    ASSERT_EQ(game_->GetSpritePool().size(), 1u);
    EXPECT_EQ(game_->GetSpritePool()[0], s);
  }
}

TEST_F(GameStateDestructionTest, FixedTilesAndEmptyCellsAreNotDestroyed) {
  Ostrel::AnimationSprite* tile = Tile(3, 3);
  game_->DestroyBlock(CellAt(3, 3), true, true);
  EXPECT_EQ(CellAt(3, 3).sprite, tile);
  EXPECT_TRUE(tile->IsVisible());
  // An empty cell has a null sprite, so DestroyBlock has to return before touching it.
  game_->DestroyBlock(CellAt(5, 5), true, true);
  EXPECT_EQ(Score(), 0);
}

// A destroyed pickup is not a block: no smoke and no points; its sprite is not pooled.
TEST_F(GameStateDestructionTest, DestroyingAPickupGivesNoPoints) {
  Ostrel::AnimationSprite* s = Place(4, 4, STAR, kPickupFlags);
  game_->DestroyBlock(CellAt(4, 4), false, true);
  EXPECT_EQ(CellAt(4, 4).sprite, nullptr);
  EXPECT_FALSE(s->IsVisible());
  EXPECT_EQ(Score(), 0);
  EXPECT_EQ(game_->GetBlockEffects().GetSpawnCount(), 0);
  EXPECT_TRUE(game_->GetSpritePool().empty());
}

// A pickup stays in the cell of the destroyed block only when one is asked for and the type has
// one. The toss goes towards the player's column: for the block in column 4, a player in column 1
// gives -0.2 and one in column 9 gives 0.2, while the same column gives no sideways speed.
TEST_F(GameStateDestructionTest, PickupDropAndToss) {
  struct Case {
    const char* what;
    int32_t type;
    bool drop;
    bool toss;
    int playerCol;
    bool leaves;
    float vx;
  };
  const Case cases[] = {
      {"cracked, player to the left", HELMUT, true, true, 1, true, -0.2f},
      {"cracked, player to the right", SCAFFOLD_T3, true, true, 9, true, 0.2f},
      {"cracked, player in the same column", FART, true, true, 4, true, 0.0f},
      {"no toss", STAR, true, false, 1, true, 0.0f},
      {"no pickup asked for", STAR, false, true, 1, false, 0.0f},
      {"a type without a pickup", BLUE, true, true, 1, false, 0.0f},
      {"standard block", STANDARD, true, true, 1, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    // Row 8 differs from the block's row 4 in every case, so the toss is shown to depend on the
    // columns alone.
    MovePlayer(c.playerCol, 8);
    Place(4, 4, c.type);
    game_->DestroyBlock(CellAt(4, 4), c.drop, c.toss);
    const GridCell& cell = CellAt(4, 4);
    if (!c.leaves) {
      EXPECT_EQ(cell.sprite, nullptr);
      continue;
    }
    // The cell is occupied again after the call: it keeps the block's type, but its flags are
    // replaced and its cracks start from 0.
    ASSERT_NE(cell.sprite, nullptr);
    EXPECT_EQ(cell.type, c.type);
    EXPECT_EQ(cell.flags, 0x30e);
    EXPECT_EQ(cell.cracks, 0);
    EXPECT_FLOAT_EQ(cell.sprite->velocityX, c.vx);
    EXPECT_FLOAT_EQ(cell.sprite->velocityY, 0.0f);
  }
}

TEST_F(GameStateDestructionTest, ActivatorTable) {
  struct Case {
    int32_t activator;
    int32_t colour;
  };
  const Case cases[] = {{ACTIVATOR_BLUE, BLUE},     {ACTIVATOR_RED, RED},   {GREEN_ACTIVATOR, GREEN},
                        {YELLOW_ACTIVATOR, YELLOW}, {PINK_ACTIVATOR, PINK}, {PURPLE_ACTIVATOR, PURPLE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activator);
    EmptyGrid();
    // Starts out fixed on purpose. Activation has to clear that bit, because DestroyBlock refuses
    // fixed tiles and the block could not be removed when its time is up.
    Ostrel::AnimationSprite* a = Place(2, 2, c.colour, CELL_SOLID | CELL_MOVABLE | CELL_FIXED);
    // Far from the first block and not connected to it: an activator reaches every block of its
    // colour on the grid, not just neighbours.
    Ostrel::AnimationSprite* b = Place(12, 7, c.colour);
    Place(5, 5, STANDARD);
    // A loose cell outside the grid, with nothing but its type set, is enough to select the
    // colour.
    GridCell trigger;
    trigger.type = c.activator;
    clock_.Set(5000);
    game_->TriggerActivator(trigger);
    for (const GridCell* cell : {&CellAt(2, 2), &CellAt(12, 7)}) {
      EXPECT_TRUE(cell->Has(CELL_ACTIVATED));
      EXPECT_TRUE(cell->Has(CELL_CHAIN_VISITED));
      EXPECT_FALSE(cell->Has(CELL_FIXED));
      EXPECT_DOUBLE_EQ(cell->time, 5000.0);
    }
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_FALSE(CellAt(5, 5).Has(CELL_ACTIVATED));
  }
}

// The wait is measured on the clock against the time stored in the cell, not by adding up frame
// steps, so it goes on while the game is paused. The limit is strict: at exactly 1200 ms the
// blocks are still there, at 1201 ms they are gone.
TEST_F(GameStateDestructionTest, ActivatedBlocksVanish1200MsLaterEvenWhilePaused) {
  TileFloor();
  Place(3, 1, BLUE);
  Place(8, 1, RED);
  Place(14, 1, BLUE);
  Ostrel::AnimationSprite* activator = Place(5, 1, ACTIVATOR_BLUE);
  game_->DestroyBlock(CellAt(5, 1), false, true);  // 8 points
  EXPECT_EQ(activator->IsVisible(), false);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Paused);
  clock_.Advance(1200);
  // A step of 0 runs one update without any game time passing, so only the clock can make the
  // blocks vanish.
  Frames(1, 0.0);
  EXPECT_NE(CellAt(3, 1).sprite, nullptr);
  clock_.Advance(1);
  Frames(1, 0.0);
  EXPECT_EQ(CellAt(3, 1).sprite, nullptr);
  EXPECT_EQ(CellAt(14, 1).sprite, nullptr);
  EXPECT_NE(CellAt(8, 1).sprite, nullptr);
  // 24 in all: 8 for the activator, then 8 for each of the two blue blocks it set off. The red
  // block stays and adds nothing.
  EXPECT_EQ(Score(), 8 + 8 + 8);
  EXPECT_EQ(game_->GetBlockEffects().GetLastKind(), 5);  // blue lens flare
}

// The power comes from destroying the activator itself, not from the blocks it sets off, so it
// must work on a grid with no yellow block.
TEST_F(GameStateDestructionTest, YellowActivatorGivesStarPowerWithoutYellowBlocks) {
  Place(5, 5, YELLOW_ACTIVATOR);
  game_->DestroyBlock(CellAt(5, 5), false, true);
  EXPECT_TRUE(GetPlayer()->HasStarPower());
}

// The search marks cells as visited even when the group turns out too small. UpdateGrid has to
// take those marks off again, or the two blocks could be passed over once a third one joins them.
TEST_F(GameStateDestructionTest, TwoBlueBlocksFormNoChainAndKeepNoFlags) {
  TileFloor();
  Place(4, 1, BLUE);
  Place(5, 1, BLUE);
  game_->UpdateGrid();
  for (int col : {4, 5}) {
    EXPECT_FALSE(CellAt(col, 1).Has(CELL_CHAINED));
    EXPECT_FALSE(CellAt(col, 1).Has(CELL_CHAIN_VISITED));
  }
}

// Three or more resting blocks of one colour that touch side by side or one above the other form a
// chain, in any shape.
TEST_F(GameStateDestructionTest, ChainShapes) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> blues;
    bool chained;
  };
  const Case cases[] = {
      {"three in a row", {{4, 1}, {5, 1}, {6, 1}}, true},
      {"an L", {{4, 1}, {5, 1}, {5, 2}}, true},
      {"a column of three", {{7, 1}, {7, 2}, {7, 3}}, true},
      {"three apart", {{4, 1}, {6, 1}, {8, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    // The floor in row 0 keeps the blocks of row 1 at rest; a block that is moving would not be
    // counted.
    TileFloor();
    for (auto [col, row] : c.blues) Place(col, row, BLUE);
    // In the last case this red block touches the blue one in column 8, so a search that ignored
    // colour would link them.
    Place(9, 1, RED);  // another colour never joins
    game_->UpdateGrid();
    for (auto [col, row] : c.blues) EXPECT_EQ(CellAt(col, row).Has(CELL_CHAINED), c.chained);
    EXPECT_FALSE(CellAt(9, 1).Has(CELL_CHAINED));
  }
}

TEST_F(GameStateDestructionTest, MovingBlocksDoNotJoinAChain) {
  TileFloor();
  Place(4, 1, BLUE);
  Place(5, 1, BLUE);
  // Falling, it drops out of the count, which leaves two resting blocks, one short of a chain.
  Place(6, 1, BLUE)->velocityY = -0.345f;
  game_->UpdateGrid();
  EXPECT_FALSE(CellAt(4, 1).Has(CELL_CHAINED));
}

// A cell of row 13 does not look up into row 14: a block in row 14 starts a chain downwards but
// never joins one.
TEST_F(GameStateDestructionTest, RowFourteenStartsAChainDownwardsButNeverJoinsOne) {
  Place(3, 14, BLUE);
  Place(3, 13, BLUE);
  Place(3, 12, BLUE);
  std::vector<GridCell*> chain;
  // The start cell is not put in the list up front; it appears only if a neighbour leads back to
  // it. From row 13 the search finds row 12, and row 12 then adds row 13.
  game_->CollectChain(chain, CellAt(3, 13), BLUE);
  ASSERT_EQ(chain.size(), 2u);  // row 12, which reaches back to the start in row 13
  EXPECT_EQ(chain[1], &CellAt(3, 13));
  // CollectChain leaves its visited marks set for the caller to clear. Without this the next
  // search would skip these cells.
  for (GridCell* cell : chain) cell->flags &= static_cast<uint16_t>(~CELL_CHAIN_VISITED);
  CellAt(3, 13).flags &= static_cast<uint16_t>(~CELL_CHAIN_VISITED);
  chain.clear();
  game_->CollectChain(chain, CellAt(3, 14), BLUE);
  // Rows 13 and 12 only: row 13 does not look up, so nothing leads back to the start in row 14.
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0], &CellAt(3, 13));
  EXPECT_EQ(chain[1], &CellAt(3, 12));
  for (GridCell* cell : chain) cell->flags &= static_cast<uint16_t>(~CELL_CHAIN_VISITED);

  // In the update pass the three lower blocks chain, the one in row 14 stays out.
  Place(3, 11, BLUE);
  // Holds the column up, so that its blocks are at rest and can chain.
  Tile(3, 10);
  game_->UpdateGrid();
  for (int row : {11, 12, 13}) EXPECT_TRUE(CellAt(3, row).Has(CELL_CHAINED)) << row;
  EXPECT_FALSE(CellAt(3, 14).Has(CELL_CHAINED));
}

// The first UpdateGrid only marks the chain; a later one multiplies it once more than 1200 ms have
// passed, hence the step of 1201.
TEST_F(GameStateDestructionTest, ChainMultiplies1200MsLater) {
  TileFloor();
  Place(4, 1, BLUE);
  Place(5, 1, BLUE);
  Place(6, 1, BLUE);
  Place(6, 2, STANDARD);  // column 6 has no room right above
  game_->UpdateGrid();
  ASSERT_TRUE(CellAt(4, 1).Has(CELL_CHAINED));
  clock_.Advance(1201);
  game_->UpdateGrid();
  // Each chained cell got a new block, and where the cell above (up to row 11) was free one more.
  for (int col : {4, 5, 6}) {
    EXPECT_NE(CellAt(col, 1).sprite, nullptr);
    EXPECT_EQ(CellAt(col, 1).type, STANDARD);
    EXPECT_FALSE(CellAt(col, 1).Has(CELL_CHAINED));
  }
  EXPECT_NE(CellAt(4, 2).sprite, nullptr);
  EXPECT_NE(CellAt(5, 2).sprite, nullptr);
  EXPECT_NE(CellAt(6, 3).sprite, nullptr);  // above the block in row 2
  // 96 points, 32 for each chained cell. The extra blocks that appear above give none.
  EXPECT_EQ(Score(), 3 * 32);
}

TEST_F(GameStateDestructionTest, ChainedBlockInAFullColumnVanishesWithoutPoints) {
  // Rows 8 to 11 stay free, so the column counts as full because of this block in row 12 and not
  // because every cell is taken.
  Place(2, 12, STANDARD);
  Place(2, 5, BLUE, CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE | CELL_CHAINED | CELL_CHAIN_VISITED);
  for (int row = 6; row <= 7; ++row) Place(2, row);
  game_->MultiplyBlock(CellAt(2, 5));
  EXPECT_EQ(CellAt(2, 5).sprite, nullptr);
  // Neither the 32 points of a multiplied block nor the 8 of a destroyed one are given.
  EXPECT_EQ(Score(), 0);
}

// With a stored time of 0 and the clock at 5000, both waits are long over. The score tells which
// one won: 8 is a removal, 32 would be a multiplication.
TEST_F(GameStateDestructionTest, ActivatedAndChainedIsRemovedNotMultiplied) {
  TileFloor();
  Place(4, 1, BLUE, CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE | CELL_CHAINED | CELL_ACTIVATED);
  CellAt(4, 1).time = 0.0;
  clock_.Set(5000);
  game_->UpdateGrid();
  EXPECT_EQ(CellAt(4, 1).sprite, nullptr);
  EXPECT_EQ(Score(), 8);
}

// However the reincarnation block leaves the grid, the crushed player comes back in its cell.
TEST_F(GameStateDestructionTest, ReincarnationBlockAlwaysBringsThePlayerBack) {
  enum class Way { Landing, Destroyed, MultiplyStopsItsBounce };
  for (Way way : {Way::Landing, Way::Destroyed, Way::MultiplyStopsItsBounce}) {
    SCOPED_TRACE(static_cast<int>(way));
    EmptyGrid();
    game_ = std::make_unique<GameState>();
    TileFloor();
    MovePlayer(6, 1);
    GetPlayer()->Crush();
    ASSERT_FALSE(GetPlayer()->HasFlag(Player::kActive));
    int restRow = 1;
    int points = -128;  // being crushed; the block itself gives nothing
    if (way == Way::MultiplyStopsItsBounce) {
      // Bouncing above a chained block that multiplies: its bounce is stopped in row 2.
      Place(6, 1, BLUE, CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE | CELL_CHAINED);
      Place(6, 2, REINCARNATION, CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE | CELL_BOUNCY | CELL_BOUNCING);
      CellAt(6, 2).sprite->velocityY = 0.1f;
      // This case places the block by hand instead of spawning it, so the game has to be told that
      // a reincarnation is already under way.
      GameStateTestAccess::SetReincarnation(*game_, false, true, 0);
      game_->MultiplyBlock(CellAt(6, 1));
      restRow = 2;
      points += 32;  // the chained block's replacement
    } else {
      game_->RequestReincarnation(1);
      // The request turns this spawn into the reincarnation block, which enters in the top row of
      // the column where the player was crushed.
      game_->SpawnBlock(true, -1, -1, false);
      ASSERT_EQ(CellAt(6, 14).type, REINCARNATION);
      if (way == Way::Landing) {
        Frames(400);
      } else {
        // Long enough for the block to leave the top row but not to land, so that it is destroyed
        // in mid-air.
        Frames(10);
        for (int row = 0; row < kGridRows; ++row) {
          if (CellAt(6, row).type == REINCARNATION) restRow = row;
        }
        // Fails both when the block has already come down to row 1 and when it was not found at
        // all, since restRow starts at 1.
        ASSERT_GT(restRow, 1);
        game_->DestroyBlock(CellAt(6, restRow), true, true);  // a rocket, say
      }
    }
    EXPECT_FALSE(game_->IsReincarnationActive());
    EXPECT_TRUE(GetPlayer()->HasFlag(Player::kActive));
    // Cells are 64 units wide, so adding 32 to the left edge puts the player in the middle of the
    // column.
    EXPECT_FLOAT_EQ(GetPlayer()->x, CellLeftX(6) + 32.0f);
    EXPECT_FLOAT_EQ(GetPlayer()->y, CellFloorY(restRow));
    EXPECT_EQ(Score(), points);
  }
}

// The reincarnation block never overwrites a cell: over a ceiling tile or a full column it comes
// down the nearest column with room; every drawn tile and block keeps its record and the player
// still comes back.
TEST_F(GameStateDestructionTest, ReincarnationBlockTakesNoCellThatHoldsSomething) {
  enum class Over { CeilingTile, FullColumn };
  for (Over over : {Over::CeilingTile, Over::FullColumn}) {
    SCOPED_TRACE(over == Over::CeilingTile ? "ceiling tile" : "full column");
    EmptyGrid();
    game_ = std::make_unique<GameState>();
    TileFloor();
    MovePlayer(6, 3);
    // Being crushed is enough to make the request; no separate RequestReincarnation is needed
    // here.
    GetPlayer()->Crush();
    ASSERT_TRUE(game_->IsReincarnationPending());
    std::vector<Ostrel::AnimationSprite*> column;
    if (over == Over::CeilingTile) {
      column.push_back(Tile(6, 14));
    } else {
      // Starts at row 1 because row 0 holds the floor tiles. The last sprite added is the one in
      // row 14, as in the other case, so column.back() names the top cell in both.
      for (int row = 1; row < kGridRows; ++row) column.push_back(Place(6, row));
    }
    game_->SpawnBlock(true, -1, -1, false);
    // Columns 5 and 7 are equally near to column 6; the left one is taken.
    EXPECT_EQ(CellAt(5, 14).type, REINCARNATION);
    EXPECT_EQ(CellAt(6, 14).sprite, column.back());
    EXPECT_EQ(CellAt(6, 14).type, STANDARD);
    // Random blocks keep out of the column it came down.
    game_->SpawnBlock(false, 5, 10, false);
    EXPECT_EQ(CellAt(5, 10).sprite, nullptr);

    Frames(400);
    EXPECT_FALSE(game_->IsReincarnationActive());
    EXPECT_TRUE(GetPlayer()->HasFlag(Player::kActive));
    EXPECT_FLOAT_EQ(GetPlayer()->x, CellLeftX(5) + 32.0f);
    EXPECT_FLOAT_EQ(GetPlayer()->y, CellFloorY(1));
    // Everything of column 6 that is still drawn is still in the grid.
    for (Ostrel::AnimationSprite* sprite : column) {
      // A hidden sprite has been removed from play and needs no cell; one that is drawn without a
      // cell would be a block nobody can hit or clear.
      if (!sprite->IsVisible()) continue;
      bool recorded = false;
      // The whole grid is searched, since a block may have moved to another cell during the 400
      // frames.
      for (const GridCell& cell : g_BlockGrid) recorded = recorded || cell.sprite == sprite;
      EXPECT_TRUE(recorded);
    }
    EXPECT_EQ(CellAt(6, 14).sprite, column.back());
  }
}

// With every cell of the top row taken, the request waits: nothing is overwritten, and the next
// spawn after a cell has come free brings the block.
TEST_F(GameStateDestructionTest, ReincarnationWaitsForRoomInTheTopRow) {
  MovePlayer(6, 3);
  GetPlayer()->Crush();
  std::vector<Ostrel::AnimationSprite*> top;
  for (int col = 0; col < kGridColumns; ++col) top.push_back(Tile(col, 14));
  game_->SpawnBlock(true, -1, -1, false);
  // The request has to stay pending when no cell is free; if it were dropped, the crushed player
  // would not come back.
  EXPECT_TRUE(game_->IsReincarnationPending());
  EXPECT_FALSE(game_->IsReincarnationActive());
  for (int col = 0; col < kGridColumns; ++col) EXPECT_EQ(CellAt(col, 14).sprite, top[col]) << col;

  // Column 12 is six columns from the player's, so the search for room goes well beyond the direct
  // neighbours.
  EmptyCell(CellAt(12, 14));
  game_->SpawnBlock(true, -1, -1, false);
  EXPECT_FALSE(game_->IsReincarnationPending());
  EXPECT_EQ(CellAt(12, 14).type, REINCARNATION);
}

TEST_F(GameStateDestructionTest, ReincarnationBlockSmashesThroughToTheDeathRow) {
  TileFloor();
  MovePlayer(6, 2);
  GetPlayer()->Crush();
  Place(6, 2);
  Place(5, 2);
  Place(7, 2);
  Place(6, 1);
  // The argument is the row of death: the falling block breaks what is in its way down to that row
  // and spares what lies below, so the block in row 1 survives and carries it.
  game_->RequestReincarnation(2);
  game_->SpawnBlock(true, -1, -1, false);
  Frames(400);
  // Row 2 and its neighbours were smashed; the block landed on row 1, just below the death row.
  EXPECT_EQ(CellAt(5, 2).sprite, nullptr);
  EXPECT_EQ(CellAt(7, 2).sprite, nullptr);
  EXPECT_NE(CellAt(6, 1).sprite, nullptr);
  EXPECT_TRUE(GetPlayer()->HasFlag(Player::kActive));
  EXPECT_FLOAT_EQ(GetPlayer()->y, CellFloorY(2));
}

}  // namespace
