#include "game/BlockGrid.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace {

class BlockGridTest : public ::testing::Test {
 protected:
  void SetUp() override { EmptyGrid(); }
  void TearDown() override { EmptyGrid(); }
};

void ExpectEmpty(const GridCell& cell) {
  EXPECT_EQ(cell.type, EMPTY);
  EXPECT_EQ(cell.col, -1);
  EXPECT_EQ(cell.row, -1);
  EXPECT_EQ(cell.cracks, 0);
  EXPECT_EQ(cell.flags, 0x107);
  EXPECT_EQ(cell.sprite, nullptr);
  EXPECT_EQ(cell.time, 0.0);
}

}  // namespace

TEST_F(BlockGridTest, EmptiedCellsHoldTheDefaultsAMovingBlockKeeps) {
  GridCell cell;
  EXPECT_EQ(cell.flags, 0);  // never emptied
  EmptyCell(cell);
  ExpectEmpty(cell);
  EXPECT_TRUE(cell.Has(CELL_SOLID));
  EXPECT_FALSE(cell.Has(CELL_FIXED));
  for (const GridCell& c : g_BlockGrid) ExpectEmpty(c);
}

TEST_F(BlockGridTest, CellAtIndexesColumnTimesFifteenPlusRow) {
  EXPECT_EQ(&CellAt(0, 0), &g_BlockGrid[0]);
  EXPECT_EQ(&CellAt(0, 14), &g_BlockGrid[14]);
  EXPECT_EQ(&CellAt(1, 0), &g_BlockGrid[15]);
  EXPECT_EQ(&CellAt(19, 14), &g_BlockGrid[299]);
  EXPECT_EQ(&CellAt(CellPos{3, 4}), &g_BlockGrid[49]);
}

TEST_F(BlockGridTest, CellsOutsideTheFieldReadEmptyAndAreNeverWritten) {
  const CellPos outside[] = {{-1, 0}, {20, 0}, {0, -1}, {0, 15}, {19, 15}, {5, 23}, {-16, -16}, {1000000, 3}};
  for (CellPos pos : outside) {
    SCOPED_TRACE(::testing::Message() << pos.col << "," << pos.row);
    EXPECT_FALSE(IsInGrid(pos.col, pos.row));
    GridCell& cell = CellAt(pos);
    for (const GridCell& c : g_BlockGrid) EXPECT_NE(&c, &cell);
    ExpectEmpty(cell);
    cell.type = STANDARD;
    cell.flags = 0;
    cell.sprite = reinterpret_cast<Ostrel::AnimationSprite*>(&cell);
    ExpectEmpty(CellAt(pos));  // the next look-up sees nothing of it
  }
  for (const GridCell& c : g_BlockGrid)
    ExpectEmpty(c);  // (19, 15) did not spill into (20, 0) or past the end
}

TEST_F(BlockGridTest, OutsideCellsOfTwoThreadsAreApart) {
  GridCell& mine = CellAt(-1, -1);
  GridCell* theirs = nullptr;
  std::thread([&] { theirs = &CellAt(-1, -1); }).join();
  EXPECT_NE(&mine, theirs);
}

TEST_F(BlockGridTest, EmptyGridResetsEveryCell) {
  CellAt(4, 4).type = BLUE;
  CellAt(19, 14).flags = 0x8;
  EmptyGrid();
  for (const GridCell& c : g_BlockGrid) ExpectEmpty(c);
}

struct CellCase {
  float x, y;
  CellPos block;   // the grid's rule
  CellPos player;  // the player's rule
  bool projectileHasCell;
};

// Edges of the field, one unit below a row floor, and positions off the field on each side.
const CellCase kCellCases[] = {
    {-640.0f, -448.0f, {0, 0}, {0, 0}, true},
    {639.0f, 511.0f, {19, 15}, {19, 14}, true},  // the grid's extra unit reaches row 15
    {576.0f, 448.0f, {19, 14}, {19, 14}, true},
    {0.0f, 0.0f, {10, 7}, {10, 7}, true},
    {-0.5f, -0.5f, {9, 7}, {9, 6}, true},   // half a unit below a floor: the grid keeps row 7
    {0.0f, -1.0f, {10, 7}, {10, 6}, true},  // one unit below: still row 7 for the grid
    {0.0f, -1.5f, {10, 6}, {10, 6}, true},
    {0.0f, -449.0f, {10, 0}, {10, 0}, false},  // a unit below the field: truncation toward zero
    {0.0f, -386.0f, {10, 0}, {10, 0}, true},
    {0.0f, -385.0f, {10, 1}, {10, 0}, true},
    {0.0f, -384.0f, {10, 1}, {10, 1}, true},
    {0.0f, 512.0f, {10, 15}, {10, 15}, false},  // top edge: row 15 for both, outside the field
    {0.0f, 600.0f, {10, 16}, {10, 16}, false},
    {0.0f, -600.0f, {10, 0}, {10, -2}, false},  // the grid raises a negative row to 0
    {-650.0f, 0.0f, {0, 7}, {0, 7}, false},     // up to 64 units left of the field: column 0
    {-704.0f, 0.0f, {0, 7}, {-1, 7}, false},    // the grid clamps the column, the player does not
    {640.0f, 0.0f, {19, 7}, {20, 7}, false},
    {700.0f, 0.0f, {19, 7}, {20, 7}, false},
    {5000.0f, -5000.0f, {19, 0}, {88, -71}, false},
};

TEST_F(BlockGridTest, ThreePositionRulesAtTheEdges) {
  for (const CellCase& c : kCellCases) {
    SCOPED_TRACE(::testing::Message() << "x " << c.x << " y " << c.y);
    EXPECT_EQ(BlockCellAt(c.x, c.y), c.block);
    EXPECT_EQ(PlayerCellAt(c.x, c.y), c.player);
    std::optional<CellPos> projectile = ProjectileCellAt(c.x, c.y);
    EXPECT_EQ(projectile.has_value(), c.projectileHasCell);
    if (projectile) {
      EXPECT_EQ(*projectile, c.player);
    }
  }
}

TEST_F(BlockGridTest, TheRulesDifferInRoundingNearAFloor) {
  // The player's rule works in single precision: -0.00001 + 640 rounds to 640, column 10; the
  // grid's exact sum stays below it, column 9.
  EXPECT_EQ(PlayerCellAt(-0.00001f, 0.0f).col, 10);
  EXPECT_EQ(BlockCellAt(-0.00001f, 0.0f).col, 9);
}

TEST_F(BlockGridTest, FarOffAndNotANumberPositionsStayRepresentable) {
  EXPECT_EQ(BlockCellAt(1e30f, 1e30f), (CellPos{19, 1000000000}));
  EXPECT_EQ(BlockCellAt(-1e30f, -1e30f), (CellPos{0, 0}));
  CellPos nan = PlayerCellAt(std::numeric_limits<float>::quiet_NaN(), 0.0f);
  EXPECT_FALSE(IsInGrid(nan.col, nan.row));
  EXPECT_FALSE(ProjectileCellAt(std::numeric_limits<float>::quiet_NaN(), 0.0f).has_value());
}
