// The target and arrow put on the goal tiles of the first levels, headless.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/BlockType.h"
#include "game/Tutorial.h"
#include "game/TutorialFixture.h"

using Ostrel::SpriteBase;
using Ostrel::TextureSprite;

namespace {

float CellLeftX(int col) { return static_cast<float>((col - 10) * 64); }
float CellFloorY(int row) { return static_cast<float>((row - 7) * 64); }

class GoalHelpersTest : public Testing::TutorialFixture {
 protected:
  // A level tile of the given type in (col, row), its sprite anchored at its bottom-left corner.
  SpriteBase* Tile(int col, int row, int32_t type, bool withSprite = true) {
    GridCell& cell = CellAt(col, row);
    cell.type = type;
    cell.col = col;
    cell.row = row;
    cell.flags = CELL_SOLID | CELL_FIXED;
    if (!withSprite) return nullptr;
    auto owned = std::make_unique<Ostrel::AnimationSprite>();
    owned->SetAnchor(0, 2);
    owned->SetSize(64.0f, 64.0f);
    owned->SetPosition({CellLeftX(col), CellFloorY(row), 5.0f});
    cell.sprite = scene_.AddSprite(std::move(owned), "tile" + std::to_string(tiles_++));
    return cell.sprite;
  }

  // The sprites ShowGoalHelpers added, in order (the scene keeps the order of adding: the game
  // screen's scene does not sort).
  std::vector<TextureSprite*> Helpers() {
    std::vector<TextureSprite*> added;
    for (SpriteBase* sprite : scene_.GetSprites()) {
      if (sprite->GetName().rfind("tile", 0) == 0) continue;
      added.push_back(dynamic_cast<TextureSprite*>(sprite));
    }
    return added;
  }

  bool IsTarget(const TextureSprite* s) {
    return s && s->GetTexture() == Texture(L"PD_HELPERS") && s->GetSpriteDef().name == L"ID_HELPER_TARGET";
  }
  bool IsArrow(const TextureSprite* s) {
    return s && s->GetTexture() == Texture(L"PD_HELPERS") && s->GetSpriteDef().name == L"ID_HELPER_ARROW";
  }

  void Show(int level) {
    g_CurrentLevel = level;
    ShowGoalHelpers(&scene_);
  }

  int tiles_ = 0;
};

TEST_F(GoalHelpersTest, EachGoalKindGetsATargetAndAnArrowPointingAtItsPlunger) {
  const struct {
    int32_t type;
    float arrowX, arrowY;  // from the tile's bottom-left corner
    bool mirrored;
    float rotation;
    bool swingsSideways;
  } kinds[] = {
      {GOAL_LEFT, 128, 32, true, 0, true},          // pushed leftwards: the arrow on its right points left
      {GOAL_RIGHT, -64, 32, false, 0, true},        // pushed rightwards: from its left
      {GOAL_VERTICAL, 32, 128, false, -90, false},  // pushed down: from above, pointing down
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE("goal type " + std::to_string(kind.type));
    scene_.Clear();
    EmptyGrid();
    clock_.Set(100000);
    Tile(6, 4, kind.type);
    const float x = CellLeftX(6);
    const float y = CellFloorY(4);
    Show(1);
    std::vector<TextureSprite*> helpers = Helpers();
    ASSERT_EQ(helpers.size(), 2u);
    TextureSprite* target = helpers[0];
    TextureSprite* arrow = helpers[1];
    ASSERT_TRUE(IsTarget(target));
    ASSERT_TRUE(IsArrow(arrow));

    EXPECT_EQ(target->GetPosition().x, x + 32);
    EXPECT_EQ(target->GetPosition().y, y + 32);
    EXPECT_EQ(target->GetPosition().z, 6.0f);
    EXPECT_EQ(target->GetWidth(), static_cast<float>(target->GetSpriteDef().width)) << "resized to its frame";
    EXPECT_FALSE(target->GetFlip());
    EXPECT_EQ(target->GetEffectCount(), 3u);
    EXPECT_EQ(arrow->GetPosition().x, x + kind.arrowX);
    EXPECT_EQ(arrow->GetPosition().y, y + kind.arrowY);
    EXPECT_EQ(arrow->GetPosition().z, 6.0f);
    EXPECT_EQ(arrow->GetWidth(), static_cast<float>(arrow->GetSpriteDef().width));
    EXPECT_EQ(arrow->GetFlip(), kind.mirrored);
    EXPECT_EQ(arrow->rotation, kind.rotation);
    EXPECT_EQ(arrow->GetEffectCount(), 2u);
    EXPECT_EQ(target->GetColor(0).a, 0.0f);
    EXPECT_EQ(arrow->GetColor(0).a, 0.0f);

    // 250 ms: a quarter of the 500 ms swings, where they reach their amplitude of 10.
    const float width = target->GetWidth();
    Advance(250);
    EXPECT_NEAR(target->GetWidth(), width + 10.0f, 1e-3) << "the target pulses";
    EXPECT_GT(target->rotation, 0.0f) << "and spins";
    EXPECT_NEAR(arrow->GetPosition().x, x + kind.arrowX + (kind.swingsSideways ? 10.0f : 0.0f), 1e-3);
    EXPECT_NEAR(arrow->GetPosition().y, y + kind.arrowY + (kind.swingsSideways ? 0.0f : 10.0f), 1e-3);
    EXPECT_EQ(arrow->rotation, kind.rotation) << "the arrow keeps pointing";
    Advance(760);  // past the 1000 ms fades
    EXPECT_FLOAT_EQ(target->GetColor(3).a, 1.0f);
    EXPECT_FLOAT_EQ(arrow->GetColor(3).a, 1.0f);
    EXPECT_EQ(target->GetEffectCount(), 2u) << "pulsing and spinning for good";
    EXPECT_EQ(arrow->GetEffectCount(), 1u) << "swinging for good";
  }
}

TEST_F(GoalHelpersTest, EveryGoalCellIsMarkedColumnByColumn) {
  // A left goal and a vertical goal, as the edge cases name them, with other tiles around.
  Tile(12, 5, GOAL_VERTICAL);
  Tile(3, 9, GOAL_RIGHT);
  Tile(3, 2, GOAL_LEFT);
  Tile(4, 2, STANDARD);
  Tile(8, 1, FURNACE);
  Tile(9, 1, GOAL_LEFT, false);  // a goal cell without a sprite has nothing to point at
  Show(5);
  std::vector<TextureSprite*> helpers = Helpers();
  ASSERT_EQ(helpers.size(), 6u);
  const struct { int col, row; } order[] = {{3, 2}, {3, 9}, {12, 5}};
  for (size_t i = 0; i < std::size(order); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(IsTarget(helpers[2 * i]));
    EXPECT_TRUE(IsArrow(helpers[2 * i + 1]));
    EXPECT_EQ(helpers[2 * i]->GetPosition().x, CellLeftX(order[i].col) + 32);
    EXPECT_EQ(helpers[2 * i]->GetPosition().y, CellFloorY(order[i].row) + 32);
  }
  EXPECT_EQ(helpers[5]->rotation, -90.0f) << "the vertical goal's arrow comes from above";
  EXPECT_EQ(helpers[5]->GetPosition().y, CellFloorY(5) + 128);
}

TEST_F(GoalHelpersTest, OnlyTheFirstEightLevelsWithHelpersOnGetThem) {
  const struct {
    int level;
    int helpersOff;
    bool shown;
  } cases[] = {{1, 0, true},   {8, 0, true},   {9, 0, false}, {25, 0, false},
               {41, 0, false}, {48, 0, false}, {3, 1, false}, {1, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", helpers off " + std::to_string(c.helpersOff));
    scene_.Clear();
    EmptyGrid();
    Tile(2, 1, GOAL_LEFT);
    g_HelpersOff = c.helpersOff;
    Show(c.level);
    EXPECT_EQ(Helpers().size(), c.shown ? 2u : 0u);
  }
  ShowGoalHelpers(nullptr);
}

TEST_F(GoalHelpersTest, HelpersOffStillShowsTheTutorialWindow) {
  Tile(2, 1, GOAL_RIGHT);
  g_HelpersOff = 1;
  Show(3);
  EXPECT_TRUE(Helpers().empty());
  EXPECT_TRUE(ShowTutorialWindow(&scene_));
  EXPECT_NE(Window(), nullptr);
  // The level 25 and 41 windows come without helpers, whatever the switch.
  g_HelpersOff = 0;
  for (int level : {25, 41}) {
    scene_.Clear();
    EmptyGrid();
    Tile(2, 1, GOAL_RIGHT);
    Show(level);
    EXPECT_TRUE(Helpers().empty());
    EXPECT_TRUE(ShowTutorialWindow(&scene_));
  }
}

}  // namespace
