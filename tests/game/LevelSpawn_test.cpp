// Where the player starts: the level's SPAWN cell, or with SPAWN -1 -1 the first free cell of
// row 1 from column 9 down.
#include <gtest/gtest.h>

#include <string>

#include "game/GameStateScreenFixture.h"

using Testing::CellFloorY;
using Testing::CellLeftX;

namespace {

class LevelSpawnTest : public Testing::GameStateScreenFixture {};

TEST_F(LevelSpawnTest, MinusOneMinusOneStartsInTheFirstFreeCellOfRowOneFromColumnNineDown) {
  struct Case {
    const char* blocks;
    int column;
  };
  const Case cases[] = {
      {"", 9},
      {"BLOCK 9 1 ID_LVL_WALL_STEEL\n", 8},
      {"BLOCK 9 1 ID_LVL_WALL_STEEL\nBLOCK 8 1 ID_LVL_WALL_STEEL\nBLOCK 10 1 ID_LVL_WALL_STEEL\n", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocks);
    WriteLevel(3, std::string(c.blocks) + "SPAWN -1 -1\n");
    Enter(3);
    ASSERT_TRUE(game_->IsLevelLoaded());
    EXPECT_FLOAT_EQ(game_->GetPlayer()->x, CellLeftX(c.column) + 32.0f);
    EXPECT_FLOAT_EQ(game_->GetPlayer()->y, CellFloorY(1));
    game_->Leave();
    entered_ = false;
  }
}

}  // namespace
