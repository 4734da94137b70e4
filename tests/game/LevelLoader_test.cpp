/*
 * Checks how a level description becomes sprites in the scene and entries in the global block
 * grid. A test writes a level as text or binary, calls Load, then looks at the cells, the scene
 * and the output members. The fixture supplies small texture sheets whose rectangles show which
 * part of which sheet a sprite took. The grid outlives a test, so it is emptied before and after
 * each one. The loader and the tile sprites share a counted texture record, which one test follows
 * down to zero.
 */
#include "game/LevelLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/AnimationSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureRecord.h"
#include "game/BlockGrid.h"
#include "support/ByteBuilder.h"
#include "support/LogCapture.h"
#include "support/RenderScratch.h"

using Ostrel::AnimationSprite;

namespace {

// A plain line gives a name, then x, y, width and height. An ANIM line has the frame count as its
// second number, followed by x, y, width, height and the spacing between frames. ID_LVL_WIDE thus
// has 2 frames of 128 x 64, starting at (0, 64) with 4 between them. Against the 64 x 64 cell
// there are tiles of two and three cells, and ID_LVL_TINY is smaller than one.
const char* kTileSheet =
    "ID_LVL_WALL 0 0 64 64\n"
    "ANIM ID_LVL_WIDE 30 2 0 64 128 64 4 ID_LVL_WIDE\n"
    "ID_LVL_TALL 128 0 64 128\n"
    "ANIM ID_LVL_BIG3 30 1 0 192 192 64 8 ID_LVL_BIG3\n"
    "ID_LVL_TINY 200 200 32 32\n"
    "ID_LVL_GREEN 0 0 64 64\n"
    "ID_LVL_GREEN_ACTIVATOR 0 0 64 64\n"
    "ID_LVL_YELLOW 0 0 64 64\n"
    "ID_LVL_YELLOW_ACTIVATOR 0 0 64 64\n"
    "ID_LVL_PINK 0 0 64 64\n"
    "ID_LVL_PINK_ACTIVATOR 0 0 64 64\n"
    "ID_LVL_PURPLE 0 0 64 64\n"
    "ID_LVL_PURPLE_ACTIVATOR 0 0 64 64\n"
    "ID_LVL_GOAL_LEFT 0 0 64 64\n"
    "ID_LVL_GOAL_RIGHT 0 0 64 64\n"
    "ID_LVL_GOAL_VERTICAL 0 0 64 64\n"
    "ID_LVL_FURNACE 0 0 64 64\n"
    "ID_LVL_GOAL_PLUNGER 64 0 32 16\n";

class LevelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EmptyGrid();
    scratch_.Texture("PD_LEVEL_BLOCKS_ANIMATED", 256, 256, 0xFFFFFFFF);
    scratch_.Sheet("PD_LEVEL_BLOCKS_ANIMATED", kTileSheet);
    scratch_.Texture("PD_LEVEL_OTHER", 256, 256, 0xFFFFFFFF);
    // This sheet has its wall at x 64 instead of 0 and lacks the plunger, so a sprite's rectangle
    // tells which sheet it came from.
    scratch_.Sheet("PD_LEVEL_OTHER", "ID_LVL_WALL 64 64 64 64\nID_LVL_GOAL_LEFT 0 0 64 64\n");
    scratch_.Texture("PD_BLOCKS_ANIMATED", 64, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_BLOCKS_ANIMATED", "ANIM ID_BLOCK_CRACK 30 3 0 0 16 16 0 ID_BLOCK_CRACK\n");
  }
  void TearDown() override {
    // Cells point at sprites of this scene, so between these two calls their pointers must not be
    // followed.
    scene_.reset();
    EmptyGrid();
  }

  void Level(const std::string& text) { scratch_.Dir().Write("data/levels/level01.lvl", text); }

  // The output members start with values that no test level gives, L"untouched" and -1, so a
  // failed load that wrote one of them would be noticed.
  bool Load() {
    return loader_->LoadLevel(L"level01", scene_.get(), weights_, parallax_, background_, spawnColumn_,
                              spawnRow_, time_);
  }

  // Null means either that the cell has no sprite or that its sprite has no such child, so a test
  // has to check the cell first where the difference matters.
  AnimationSprite* Child(int col, int row, const char* name) {
    AnimationSprite* tile = CellAt(col, row).sprite;
    return tile ? dynamic_cast<AnimationSprite*>(tile->FindChild(name)) : nullptr;
  }

  Testing::RenderScratch scratch_;
  std::unique_ptr<Ostrel::SceneManager> scene_ = std::make_unique<Ostrel::SceneManager>();
  std::unique_ptr<LevelLoader> loader_ = std::make_unique<LevelLoader>();
  std::vector<LevelWeight> weights_;
  std::vector<LevelParallax> parallax_;
  std::wstring background_ = L"untouched";
  int32_t spawnColumn_ = -1;
  int32_t spawnRow_ = -1;
  int32_t time_ = -1;
};

}  // namespace

TEST_F(LevelLoaderTest, ALevelWithoutBlocksFailsAndLeavesTheOutputs) {
  // The third text does name a block, but column 25 lies outside the 20 columns, so the reader
  // drops it and the level is left with none.
  for (const char* text : {"WEIGHT RED 50\nSPAWN 3 3\nTIME 60\n", "", "BLOCK 25 0 ID_LVL_WALL\n"}) {
    SCOPED_TRACE(text);
    Testing::LogCapture log;
    Level(text);
    EXPECT_FALSE(Load());
    EXPECT_TRUE(log.Contains(Testing::ErrorLine("Unable to load level level01 : Level has no blocks!")));
    EXPECT_TRUE(weights_.empty());
    EXPECT_EQ(background_, L"untouched");
    EXPECT_EQ(spawnColumn_, -1);
    EXPECT_EQ(spawnRow_, -1);
    EXPECT_EQ(time_, -1);
    // A level refused for its blocks leaves no texture reference in the loader.
    EXPECT_EQ(loader_->GetTexture(), nullptr);
    EXPECT_TRUE(scene_->GetSprites().empty());
  }
}

TEST_F(LevelLoaderTest, AMissingTextureSetFails) {
  Testing::LogCapture log;
  // The block is valid, so the load gets past the check for blocks and stops at the texture.
  // Nothing may be placed by then, or the grid would hold tiles of a level that failed.
  Level("BLOCK 1 1 ID_LVL_WALL\nTEXTURE PD_NOPE\nTIME 60\n");
  EXPECT_FALSE(Load());
  EXPECT_TRUE(
      log.Contains(Testing::ErrorLine("Unable to load level level01 : Texture could not be loaded!")));
  EXPECT_EQ(time_, -1);
  EXPECT_EQ(CellAt(1, 1).sprite, nullptr);
}

TEST_F(LevelLoaderTest, SuccessWritesTheOutputsAndPlacesOneSpritePerCell) {
  Level(
      "BLOCK 2 0 ID_LVL_WALL\nWEIGHT RED 50\nPARALLAX P up 3\nPARALLAX Q left 4\nBACKGROUND BK\nSPAWN 7 8\n"
      "TIME 45\n");
  ASSERT_TRUE(Load());
  ASSERT_EQ(weights_.size(), 1u);
  EXPECT_EQ(weights_[0].name, L"RED");
  EXPECT_EQ(parallax_.size(), 2u);
  EXPECT_EQ(background_, L"BK");
  EXPECT_EQ(spawnColumn_, 7);
  EXPECT_EQ(spawnRow_, 8);
  EXPECT_EQ(time_, 45);

  GridCell& cell = CellAt(2, 0);
  ASSERT_NE(cell.sprite, nullptr);
  EXPECT_EQ(cell.col, 2);
  EXPECT_EQ(cell.row, 0);
  // EMPTY does not mean a free cell here: a wall has no block type of its own and is solid through
  // its flags.
  EXPECT_EQ(cell.type, EMPTY);
  EXPECT_EQ(cell.flags, CELL_SOLID | CELL_FIXED);  // bouncy, movable and pushable cleared
  // Sprites are named column-row, which lets a test find a tile that the grid no longer points to.
  EXPECT_EQ(scene_->FindSprite("2-0"), cell.sprite);
  EXPECT_EQ(cell.sprite->GetTexture(), loader_->GetTexture());
  // Column 2 lies at -640 + 2 * 64 = -512, in line with 20 columns of 64 centred on 0.
  EXPECT_EQ(cell.sprite->GetPosition().x, -512.0f);
  EXPECT_EQ(cell.sprite->GetPosition().y, -448.0f);
  EXPECT_EQ(cell.sprite->GetPosition().z, 5.0f);
  EXPECT_EQ(cell.sprite->GetAnchorH(), 0);
  EXPECT_EQ(cell.sprite->GetAnchorV(), 2);
  EXPECT_EQ(cell.sprite->GetWidth(), 64.0f);
  EXPECT_TRUE(cell.sprite->IsPlaying());  // an ordinary tile animates
  EXPECT_EQ(scene_->GetSprites().size(), 1u);
}

// A tile larger than a cell becomes one sprite per cell, each with its own 64 x 64 part of the
// frame. A part that would lie outside the 20 x 15 field is left out while the rest is placed.
TEST_F(LevelLoaderTest, WideAndTallTilesAreCutIntoCells) {
  Level(
      "BLOCK 18 3 ID_LVL_WIDE\nBLOCK 19 5 ID_LVL_WIDE\nBLOCK 4 2 ID_LVL_TALL\nBLOCK 4 14 ID_LVL_TALL\n"
      "BLOCK 10 10 ID_LVL_BIG3\nBLOCK 0 0 ID_LVL_TINY\nBLOCK 1 0 ID_LVL_UNKNOWN\n");
  ASSERT_TRUE(Load());

  // 128 x 64 at (18, 3): two halves, each stepping frames by the whole frame's step.
  for (int i = 0; i < 2; ++i) {
    AnimationSprite* half = CellAt(18 + i, 3).sprite;
    ASSERT_NE(half, nullptr);
    Ostrel::SpriteDef def = half->GetSpriteDef();
    EXPECT_EQ(def.x, 64 * i);
    EXPECT_EQ(def.y, 64);
    EXPECT_EQ(def.width, 64);
    EXPECT_EQ(def.height, 64);
    // A half is 64 wide but has to step 128 + 4 = 132 to reach the same half of the next frame, so
    // its spacing is 132 - 64 = 68. With the sheet's spacing of 4 it would step 68 and land inside
    // the first frame again.
    EXPECT_EQ(def.spacing, 4 + 64);
    EXPECT_EQ(def.frameCount, 2);
    EXPECT_EQ(CellAt(18 + i, 3).row, 3);
  }
  EXPECT_NE(scene_->FindSprite("19-3"), nullptr);
  // At (19, 5) the right half sticks out and is dropped.
  ASSERT_NE(CellAt(19, 5).sprite, nullptr);
  EXPECT_EQ(CellAt(19, 5).sprite->GetSpriteDef().x, 0);

  // 64 x 128 at (4, 2): the upper half of the frame in (4, 3), the lower in (4, 2).
  ASSERT_NE(CellAt(4, 3).sprite, nullptr);
  ASSERT_NE(CellAt(4, 2).sprite, nullptr);
  // Rows count upward while y in the sheet counts downward, so the top of the frame, y 0, belongs
  // to the higher row.
  EXPECT_EQ(CellAt(4, 3).sprite->GetSpriteDef().y, 0);
  EXPECT_EQ(CellAt(4, 2).sprite->GetSpriteDef().y, 64);
  EXPECT_EQ(CellAt(4, 3).row, 3);
  EXPECT_EQ(CellAt(4, 2).row, 2);
  // The tile is one cell wide, so no column is cut off and the spacing from the sheet stays.
  EXPECT_EQ(CellAt(4, 3).sprite->GetSpriteDef().spacing, 0);
  // At (4, 14) the upper half would be in row 15: only the lower half is placed.
  ASSERT_NE(CellAt(4, 14).sprite, nullptr);
  EXPECT_EQ(CellAt(4, 14).sprite->GetSpriteDef().y, 64);

  // Three cells wide: each column keeps the whole frame's step of 192 + 8.
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(CellAt(10 + i, 10).sprite, nullptr);
    Ostrel::SpriteDef def = CellAt(10 + i, 10).sprite->GetSpriteDef();
    EXPECT_EQ(def.x, 64 * i);
    // One column is 64 wide, so its spacing has to be 136.
    EXPECT_EQ(def.width + def.spacing, 192 + 8);
  }

  // Smaller than a cell, or a name the set lacks: nothing is placed.
  EXPECT_EQ(CellAt(0, 0).sprite, nullptr);
  EXPECT_EQ(CellAt(1, 0).sprite, nullptr);
  // Counted in the order of the BLOCK lines: whole wide tile, clipped wide, whole tall, clipped
  // tall and the three-cell tile, 9 sprites in all.
  EXPECT_EQ(scene_->GetSprites().size(), 2u + 1u + 2u + 1u + 3u);
}

TEST_F(LevelLoaderTest, TakenCellsAndTheGhostTile) {
  Level("BLOCK 5 5 ID_LVL_WALL\nBLOCK 5 5 ID_LVL_GREEN\nBLOCK 8 7 ID_LVL_WALL\nBLOCK 7 7 ID_LVL_WIDE\n");
  ASSERT_TRUE(Load());
  EXPECT_EQ(CellAt(5, 5).type, EMPTY);  // the first block placed wins
  // A green tile would bring a crack child, so its absence confirms that the wall is what stands
  // here.
  EXPECT_EQ(CellAt(5, 5).sprite->FindChild("crack"), nullptr);
  // Only a block's own cell is tested: the wide tile takes over (8, 7); the wall stays in the scene.
  AnimationSprite* wall = dynamic_cast<AnimationSprite*>(scene_->FindSprite("8-7"));
  // Two sprites now carry the name 8-7, and FindSprite gives the wall, which was added first.
  ASSERT_NE(wall, nullptr);
  EXPECT_NE(CellAt(8, 7).sprite, wall);
  EXPECT_EQ(CellAt(8, 7).sprite->GetSpriteDef().x, 64);
  // Two walls and the two halves of the wide tile; the dropped green tile adds none.
  EXPECT_EQ(scene_->GetSprites().size(), 4u);
}

TEST_F(LevelLoaderTest, TileNamesGiveTypesFlagsAndOverlays) {
  struct Case {
    const char* sprite;
    BlockType type;
    uint16_t flags;
    bool crack;
    Ostrel::Color tint;
  };
  const Ostrel::Color green{144 / 255.0f, 238 / 255.0f, 144 / 255.0f, 1.0f};
  const Ostrel::Color yellow{1.0f, 1.0f, 0.0f, 1.0f};
  const Ostrel::Color pink{1.0f, 192 / 255.0f, 203 / 255.0f, 1.0f};
  const Ostrel::Color purple{128 / 255.0f, 0.0f, 128 / 255.0f, 1.0f};
  const uint16_t fixedTile = CELL_SOLID | CELL_FIXED;
  // A coloured tile is both fixed and movable, while its activator lacks the fixed flag. Goals,
  // furnace and wall are fixed and not movable.
  const uint16_t colourTile = fixedTile | CELL_MOVABLE;
  const uint16_t activator = CELL_SOLID | CELL_MOVABLE;
  const Case cases[] = {
      {"ID_LVL_GREEN", GREEN, colourTile, true, green},
      {"ID_LVL_GREEN_ACTIVATOR", GREEN_ACTIVATOR, activator, true, green},
      {"ID_LVL_YELLOW", YELLOW, colourTile, true, yellow},
      {"ID_LVL_YELLOW_ACTIVATOR", YELLOW_ACTIVATOR, activator, true, yellow},
      {"ID_LVL_PINK", PINK, colourTile, true, pink},
      {"ID_LVL_PINK_ACTIVATOR", PINK_ACTIVATOR, activator, true, pink},
      {"ID_LVL_PURPLE", PURPLE, colourTile, true, purple},
      {"ID_LVL_PURPLE_ACTIVATOR", PURPLE_ACTIVATOR, activator, true, purple},
      {"ID_LVL_GOAL_LEFT", GOAL_LEFT, fixedTile, false, {}},
      {"ID_LVL_GOAL_RIGHT", GOAL_RIGHT, fixedTile, false, {}},
      {"ID_LVL_GOAL_VERTICAL", GOAL_VERTICAL, fixedTile, false, {}},
      {"ID_LVL_FURNACE", FURNACE, fixedTile, false, {}},
      {"ID_LVL_WALL", EMPTY, fixedTile, false, {}},
  };
  std::string text;
  int column = 0;
  // Each case gets its own column in row 6, so its index in the table is also its column. More
  // than 20 cases would run off the field.
  for (const Case& c : cases) text += "BLOCK " + std::to_string(column++) + " 6 " + c.sprite + "\n";
  Level(text);
  ASSERT_TRUE(Load());
  column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    GridCell& cell = CellAt(column, 6);
    ASSERT_NE(cell.sprite, nullptr);
    EXPECT_EQ(cell.type, c.type);
    EXPECT_EQ(cell.flags, c.flags);
    AnimationSprite* crack = Child(column, 6, "crack");
    EXPECT_EQ(crack != nullptr, c.crack);
    // Cases without an overlay carry an empty tint in the table, which must not be compared.
    if (crack) {
      EXPECT_FALSE(crack->IsVisible());
      EXPECT_EQ(crack->GetSpriteDef().name, L"ID_BLOCK_CRACK");
      EXPECT_EQ(crack->GetWidth(), 16.0f);  // resized to the frame
      EXPECT_EQ(crack->GetPosition().z, 6.0f);
      EXPECT_EQ(crack->GetAnchorH(), 0);
      EXPECT_EQ(crack->GetAnchorV(), 2);
      // Looks at a different channel in each of the four entries, so four checks touch all the
      // entries and all the channels.
      EXPECT_FLOAT_EQ(crack->GetColors()[0].r, c.tint.r);
      EXPECT_FLOAT_EQ(crack->GetColors()[3].g, c.tint.g);
      EXPECT_FLOAT_EQ(crack->GetColors()[2].b, c.tint.b);
      EXPECT_FLOAT_EQ(crack->GetColors()[1].a, 1.0f);
    }
    EXPECT_EQ(cell.sprite->IsPlaying(), c.type == EMPTY);  // only tiles outside the table animate
    EXPECT_EQ(Child(column, 6, "0plunger") != nullptr,
              c.type == GOAL_LEFT || c.type == GOAL_RIGHT || c.type == GOAL_VERTICAL);
    ++column;
  }

  // Columns 8, 9 and 10 are the places of the three goals in the table; a case inserted before
  // them shifts these numbers.
  AnimationSprite* left = Child(8, 6, "0plunger");
  AnimationSprite* right = Child(9, 6, "0plunger");
  AnimationSprite* vertical = Child(10, 6, "0plunger");
  ASSERT_TRUE(left && right && vertical);
  EXPECT_EQ(left->GetSpriteDef().name, L"ID_LVL_GOAL_PLUNGER");
  EXPECT_EQ(left->GetWidth(), 32.0f);
  // 27 is 64 - 32 - 5, so the left goal's plunger and the right goal's, at 5, mirror each other
  // within the 64 wide cell.
  EXPECT_EQ(left->GetPosition().x, 27.0f);
  EXPECT_EQ(left->GetPosition().z, 4.0f);
  EXPECT_FALSE(left->GetFlip());
  EXPECT_EQ(right->GetPosition().x, 5.0f);
  EXPECT_TRUE(right->GetFlip());
  EXPECT_EQ(vertical->GetPosition().x, 64.0f);
  EXPECT_EQ(vertical->GetPosition().y, 27.0f);
  // The vertical goal turns its plunger by 90 degrees and has the offset of 27 on y instead of x.
  EXPECT_EQ(vertical->rotation, 90.0f);
  EXPECT_EQ(left->rotation, 0.0f);
}

TEST_F(LevelLoaderTest, ANamedTextureSetIsUsedButThePlungerComesFromTheDefaultSet) {
  Level("TEXTURE PD_LEVEL_OTHER\nBLOCK 3 3 ID_LVL_WALL\nBLOCK 4 3 ID_LVL_GOAL_LEFT\n");
  ASSERT_TRUE(Load());
  EXPECT_EQ(CellAt(3, 3).sprite->GetSpriteDef().x, 64);  // from the other set's sheet
  Ostrel::TextureRecord* other = loader_->GetTexture();
  EXPECT_EQ(CellAt(3, 3).sprite->GetTexture(), other);
  AnimationSprite* plunger = Child(4, 3, "0plunger");
  ASSERT_NE(plunger, nullptr);
  // PD_LEVEL_OTHER has no ID_LVL_GOAL_PLUNGER, so a lookup in the level's own set would have found
  // nothing.
  EXPECT_NE(plunger->GetTexture(), other);
  EXPECT_EQ(plunger->GetSpriteDef().name, L"ID_LVL_GOAL_PLUNGER");
}

TEST_F(LevelLoaderTest, TheLoaderHoldsOneReferenceUntilItGoes) {
  Level("BLOCK 3 3 ID_LVL_WALL\nBLOCK 5 3 ID_LVL_WIDE\n");
  ASSERT_TRUE(Load());
  Ostrel::TextureRecord* texture = loader_->GetTexture();
  ASSERT_NE(texture, nullptr);
  // ID_LVL_WIDE counts twice, since each half is a sprite with a reference of its own.
  EXPECT_EQ(texture->refCount, 1 + 3);  // the loader and three tile sprites
  // A second level through the same loader gives the first one's reference back; its cells
  // are all taken, so it places nothing.
  EXPECT_TRUE(Load());
  // If the loader took the new reference without giving back the old one, the count would be 5.
  EXPECT_EQ(texture->refCount, 1 + 3);
  scene_->Clear();
  EmptyGrid();
  // With the scene and the grid cleared, the three sprite references are gone and the loader's own
  // remains.
  EXPECT_EQ(texture->refCount, 1);
  loader_.reset();
  EXPECT_EQ(texture->refCount, 0);
}

TEST_F(LevelLoaderTest, ABinaryLevelUsesTheDefaultTextureSet) {
  Testing::ByteBuilder b;
  // After the mark come the block count, then column, row and name of the one block, two zero
  // counts for weights and parallax layers, the background, the spawn cell (4, 1) and the time.
  b.Text("OPAK").I32(1).I32(6).I32(2).Name("ID_LVL_WALL").I32(0).I32(0).Name("").I32(4).I32(1).I32(30);
  scratch_.Dir().Write("data/level01.OPAK", b.Bytes());
  ASSERT_TRUE(Load());
  EXPECT_EQ(time_, 30);
  ASSERT_NE(CellAt(6, 2).sprite, nullptr);
  EXPECT_EQ(CellAt(6, 2).sprite->GetSpriteDef().x, 0);  // the default set's wall, not the other set's
  EXPECT_EQ(background_, L"");
}
