/*
 * Drives the level editor with synthetic keys, pointer positions and answered file dialogs, then
 * checks the palette, placed blocks, grid, scene, log and saved text. The fixture enters a fresh
 * editor before a test and leaves it afterwards. Steps within a test build on one another: a
 * picked tile stays on the cursor after a stamp, and a view stays open until it is switched.
 * Occupancy sits in the global g_BlockGrid, apart from the list of placed blocks, so several tests
 * compare the two. Saved text also goes through the game's own parser, which ties the editor's
 * output to what the game reads.
 */
#include "tools/EditorState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/KernelEvent.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureSprite.h"
#include "game/LevelReader.h"
#include "tests/tools/EditorFixture.h"

namespace fs = std::filesystem;

namespace {

using Testing::EditorFixture;

// Key codes for Tap, used alongside plain characters; letter keys are passed as capitals.
constexpr int kKeyEscape = 27;
constexpr int kKeyBackspace = 8;

// What a save holds after the BLOCK lines when the level sets no weights, parallax or background
// of its own. The tests put BLOCK lines before it and SPAWN and TEXTURE lines after it, so its
// order and its CR LF ends are part of the expected format.
const char* const kDefaultTail =
    "WEIGHT STANDARD 8\r\nWEIGHT SCAFFOLD 8\r\nWEIGHT BLUE 6\r\nWEIGHT ACTIVATOR_BLUE 6\r\nWEIGHT RED 6\r\n"
    "WEIGHT ACTIVATOR_RED 6\r\nWEIGHT FART 6\r\nWEIGHT SCAFFOLD_T5 6\r\nWEIGHT SCAFFOLD_T4 6\r\n"
    "WEIGHT SCAFFOLD_T3 6\r\nWEIGHT KICK 6\r\nWEIGHT HELMUT 6\r\nWEIGHT ROCKET 6\r\nWEIGHT BOMB 6\r\n"
    "WEIGHT PARABOMB 6\r\nWEIGHT STAR 6\r\n"
    "PARALLAX PD_OP_C_BK_PARALLAX_L1 up 14\r\nPARALLAX PD_OP_C_BK_PARALLAX_L2 right 7\r\n"
    "BACKGROUND PD_OP_C_BK\r\n";

class EditorStateTest : public EditorFixture {};

TEST_F(EditorStateTest, EnterBuildsThePaletteAndTheSceneInEditMode) {
  EXPECT_EQ(editor_->GetMode(), 0);
  EXPECT_NE(editor_->GetTextureRecord(), nullptr);
  EXPECT_EQ(editor_->GetTextureSetName(), L"PD_LEVEL_BLOCKS_ANIMATED");
  // Asserted, not just expected, because the loop below indexes both the palette and xs by this
  // count.
  ASSERT_EQ(editor_->GetPalette().size(), 4u);
  // Half-size thumbnails in a row from (-400, 300), 5 units apart by the full width.
  const float xs[] = {-400.0f, -331.0f, -198.0f, -129.0f};
  for (size_t i = 0; i < 4; ++i) {
    const Ostrel::AnimationSprite* entry = editor_->GetPalette()[i].get();
    EXPECT_FLOAT_EQ(entry->x, xs[i]) << i;
    EXPECT_FLOAT_EQ(entry->y, 300.0f) << i;
    // The sprite definition keeps the tile's full size while the entry is drawn at half of it. The
    // spacing still follows the full size: -400 + 64 + 5 = -331, then -331 + 128 + 5 = -198.
    EXPECT_FLOAT_EQ(entry->GetWidth(), static_cast<float>(entry->GetSpriteDef().width / 2)) << i;
    EXPECT_EQ(entry->GetSpriteDef().texture, editor_->GetTextureRecord()) << i;
  }
  Ostrel::SceneManager* scene = editor_->GetScene();
  EXPECT_NE(scene->FindSprite("bg"), nullptr);
  EXPECT_EQ(scene->FindSprite("selected"), editor_->GetCursor());
  EXPECT_EQ(scene->FindSprite("spawn"), editor_->GetSpawnSprite());
  EXPECT_FALSE(editor_->GetSpawnSprite()->IsVisible());
  // PointAtCell in the fixture is worked out from these two eye values, so a change to the edit
  // camera must be made there too.
  EXPECT_FLOAT_EQ(scene->GetCamera()->eye.z, 1.35f);
  EXPECT_FLOAT_EQ(scene->GetCamera()->eye.y, 32.0f);
}

// The pointer is scaled by 1.35, shifted up by 32, divided by 64 and rounded down. At x = 512 that
// is 691.2 / 64 = 10.8, so column 20, clamped to 19. The pair (-36, -24) guards the rounding:
// -48.6 and -0.4 must fall in column 9 and row 6, where rounding towards zero would give 10 and 7.
TEST_F(EditorStateTest, ThePointerMapsToACellClampedToTheGrid) {
  const struct {
    int x, y, column, row;
  } cases[] = {{0, 0, 10, 7},    {512, 0, 19, 7},      {-512, 0, 0, 7},
               {0, 384, 10, 14}, {0, -384, 0 + 10, 0}, {-36, -24, 9, 6}};
  for (const auto& c : cases) {
    Pointer(c.x, c.y);
    EXPECT_EQ(editor_->GetCursorColumn(), c.column) << c.x << "," << c.y;
    EXPECT_EQ(editor_->GetCursorRow(), c.row) << c.x << "," << c.y;
    // The cursor snaps to the cell and does not follow the pointer within it: cell (9, 6) puts it
    // at (-64, -64).
    EXPECT_FLOAT_EQ(editor_->GetCursor()->x, static_cast<float>((c.column - 10) * 64));
    EXPECT_FLOAT_EQ(editor_->GetCursor()->y, static_cast<float>((c.row - 7) * 64));
  }
}

// The palette is drawn in window pixels, centred, y up, as the pointer comes: a click picks the
// thumbnail under it, from its top row of pixels to its bottom one, and the cursor is where it was.
TEST_F(EditorStateTest, APaletteClickPicksTheThumbnailUnderThePointer) {
  for (size_t i = 0; i < editor_->GetPalette().size(); ++i) {
    const Ostrel::AnimationSprite* entry = editor_->GetPalette()[i].get();
    const std::wstring name = entry->GetSpriteDef().name;
    // An entry's y is its top edge and it extends downwards. For ID_SQUARE, 32 high from 300, the
    // clicks at y 284, 299 and 269 hit, while 302 and 266 miss.
    const int left = static_cast<int>(entry->x);
    const int top = static_cast<int>(entry->y);
    const int width = static_cast<int>(entry->GetWidth());
    const int height = static_cast<int>(entry->GetHeight());
    const struct {
      const char* where;
      int x, y;
      bool picked;
    } clicks[] = {
        {"middle", left + width / 2, top - height / 2, true},
        {"top row", left + width / 2, top - 1, true},
        {"bottom row", left + width / 2, top - height + 1, true},
        {"above", left + width / 2, top + 2, false},
        {"below", left + width / 2, top - height - 2, false},
    };
    for (const auto& click : clicks) {
      SCOPED_TRACE(Ostrel::ToNarrow(name) + " " + click.where);
      // Drops the tile the previous hit left on the cursor; otherwise the check for a null texture
      // after a miss would see the old one.
      Tap(kKeyBackspace);
      Tap(' ');
      ASSERT_EQ(editor_->GetMode(), 1);
      Pointer(click.x, click.y, 0);
      if (!click.picked) {
        EXPECT_EQ(editor_->GetMode(), 1) << "nothing there";
        EXPECT_EQ(editor_->GetCursor()->GetTexture(), nullptr);
        // A miss leaves the palette open, so it is closed here to let the next round's space open
        // it again.
        Tap(' ');
        continue;
      }
      EXPECT_EQ(editor_->GetMode(), 0);
      EXPECT_NE(editor_->GetCursor()->GetTexture(), nullptr);
      EXPECT_EQ(editor_->GetCursor()->GetSpriteDef().name, name);
    }
  }
}

// A stamp is anchored at the tile's lowest column and row. ID_WIDE at column 19 would need column
// 20 and ID_TALL at row 14 would need row 15, so both are refused; one cell further in, both fit.
TEST_F(EditorStateTest, StampingCoversTheCellsOfTheTileOrIsRefused) {
  const struct {
    const wchar_t* tile;
    int column, row;
    bool placed;
    std::vector<std::pair<int, int>> cells;
  } cases[] = {
      {L"ID_WIDE", 19, 3, false, {}},       {L"ID_WIDE", 18, 3, true, {{18, 3}, {19, 3}}},
      {L"ID_TALL", 4, 14, false, {}},       {L"ID_TALL", 4, 2, true, {{4, 2}, {4, 3}}},
      {L"ID_SQUARE", 0, 0, true, {{0, 0}}}, {L"ID_SMALL", 5, 5, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tile);
    // Without this, the block of the previous case would still count, and its cells could refuse
    // the new stamp.
    editor_->ClearLevel();
    StampAt(c.tile, c.column, c.row);
    ASSERT_EQ(editor_->GetPlacedBlocks().size(), c.placed ? 1u : 0u);
    if (!c.placed) continue;
    Ostrel::AnimationSprite* block = editor_->GetPlacedBlocks()[0];
    EXPECT_EQ(block->GetSpriteDef().name, c.tile);
    EXPECT_FALSE(block->IsPlaying());
    EXPECT_EQ(editor_->GetScene()->FindSprite("b" + std::to_string(c.column) + "-" + std::to_string(c.row)),
              block);
    // Counting the occupied cells shows that the tile took no cell beyond those listed, which the
    // check of the listed cells alone would not reveal.
    int covered = 0;
    for (const GridCell& cell : g_BlockGrid) covered += cell.sprite ? 1 : 0;
    EXPECT_EQ(covered, static_cast<int>(c.cells.size()));
    for (const auto& [column, row] : c.cells) EXPECT_EQ(At(column, row), block) << column << "," << row;
  }
  // A covered cell refuses a stamp; a tile smaller than a cell is never refused.
  editor_->ClearLevel();
  // The second click stamps the same tile again, as the cursor still holds it, and is refused.
  // ID_WIDE at column 6 is refused because its second cell is column 7.
  StampAt(L"ID_SQUARE", 7, 7);
  PointAtCell(7, 7, 0);
  Pick(L"ID_WIDE");
  PointAtCell(6, 7, 0);
  EXPECT_EQ(editor_->GetPlacedBlocks().size(), 1u);
  // ID_SMALL takes no cell, so two of them can lie on the occupied cell and on each other: one
  // square and two small tiles make three.
  Pick(L"ID_SMALL");
  PointAtCell(7, 7, 0);
  PointAtCell(7, 7, 0);
  EXPECT_EQ(editor_->GetPlacedBlocks().size(), 3u);
}

TEST_F(EditorStateTest, BackspaceDropsThePickedTileSoNothingIsStamped) {
  Pick(L"ID_SQUARE");
  EXPECT_NE(editor_->GetCursor()->GetTexture(), nullptr);
  // The cursor shows the tile at full size, unlike its 32 wide thumbnail.
  EXPECT_FLOAT_EQ(editor_->GetCursor()->GetWidth(), 64.0f);
  Tap(kKeyBackspace);
  EXPECT_EQ(editor_->GetCursor()->GetTexture(), nullptr);
  PointAtCell(3, 3, 0);
  EXPECT_TRUE(editor_->GetPlacedBlocks().empty());
  EXPECT_EQ(At(3, 3), nullptr);
}

TEST_F(EditorStateTest, RightClickTakesTheSpawnFirstThenTheBlock) {
  PointAtCell(6, 4);
  Tap('P');
  EXPECT_EQ(editor_->GetSpawnColumn(), 6);
  EXPECT_EQ(editor_->GetSpawnRow(), 4);
  EXPECT_TRUE(editor_->GetSpawnSprite()->IsVisible());
  // Column 6 starts at (6 - 10) * 64 = -256.
  EXPECT_FLOAT_EQ(editor_->GetSpawnSprite()->x, -256.0f);
  // A block may be stamped over the spawn; P on a covered cell does nothing.
  StampAt(L"ID_WIDE", 5, 4);
  // ID_WIDE stamped at column 5 also covers column 6, so the spawn and a block now share that
  // cell.
  ASSERT_EQ(At(6, 4), editor_->GetPlacedBlocks()[0]);
  PointAtCell(5, 4);
  Tap('P');
  EXPECT_EQ(editor_->GetSpawnColumn(), 6);

  // In the palette view a right click touches nothing: that cell cannot be seen.
  Tap(' ');
  ASSERT_EQ(editor_->GetMode(), 1);
  // The palette camera has scale 1 and no vertical shift, so the cell's middle is given without
  // PointAtCell's division: (-224, -160) would map to cell (6, 4) if the click reached the grid.
  const int x = static_cast<int>((6 - 10) * 64 + 32);
  const int y = static_cast<int>((4 - 7) * 64 + 32);
  Pointer(x, y, 1);
  EXPECT_EQ(editor_->GetSpawnColumn(), 6);
  EXPECT_EQ(editor_->GetPlacedBlocks().size(), 1u);
  Tap(' ');

  // The first right click takes just the spawn, which then reads -1, -1; the block under it needs
  // a second click.
  PointAtCell(6, 4, 1);
  EXPECT_EQ(editor_->GetSpawnColumn(), -1);
  EXPECT_EQ(editor_->GetSpawnRow(), -1);
  EXPECT_FALSE(editor_->GetSpawnSprite()->IsVisible());
  EXPECT_EQ(editor_->GetPlacedBlocks().size(), 1u);
  // The click lands on the block's second cell, yet must free both cells and take the sprite out
  // of the scene.
  PointAtCell(6, 4, 1);
  EXPECT_TRUE(editor_->GetPlacedBlocks().empty());
  EXPECT_EQ(At(5, 4), nullptr);
  EXPECT_EQ(At(6, 4), nullptr);
  EXPECT_EQ(editor_->GetScene()->GetSprites().size(), 3u);  // bg, selected, spawn

  // A tile smaller than a cell covers none, yet a right click on its cell takes it.
  StampAt(L"ID_SMALL", 2, 2);
  StampAt(L"ID_SMALL", 2, 2);
  // One click takes one of the two stacked tiles, not both.
  PointAtCell(2, 2, 1);
  EXPECT_EQ(editor_->GetPlacedBlocks().size(), 1u);
  PointAtCell(2, 2, 1);
  EXPECT_TRUE(editor_->GetPlacedBlocks().empty());
}

// One tile covers cells and the other covers none, so clearing the grid alone would not be enough:
// the list of placed blocks and the scene must lose both.
TEST_F(EditorStateTest, NewKeepsTheSpawnAndTheTextureSet) {
  StampAt(L"ID_WIDE", 1, 1);
  StampAt(L"ID_SMALL", 8, 8);
  PointAtCell(3, 3);
  Tap('P');
  Tap('N');
  EXPECT_TRUE(editor_->GetPlacedBlocks().empty());
  for (const GridCell& cell : g_BlockGrid) EXPECT_EQ(cell.sprite, nullptr);
  EXPECT_EQ(editor_->GetScene()->GetSprites().size(), 3u);
  EXPECT_EQ(editor_->GetSpawnColumn(), 3);
  EXPECT_EQ(editor_->GetTextureSetName(), L"PD_LEVEL_BLOCKS_ANIMATED");
  EXPECT_EQ(editor_->GetPalette().size(), 4u);
}

TEST_F(EditorStateTest, ABlockStampedWhileAnimatingStaysStillUntilATwice) {
  StampAt(L"ID_SQUARE", 1, 1);
  Tap('A');
  EXPECT_TRUE(editor_->IsAnimating());
  EXPECT_TRUE(editor_->GetPlacedBlocks()[0]->IsPlaying());
  StampAt(L"ID_SQUARE", 2, 1);
  Ostrel::AnimationSprite* late = editor_->GetPlacedBlocks()[1];
  EXPECT_FALSE(late->IsPlaying());
  Tap('A');
  EXPECT_FALSE(editor_->GetPlacedBlocks()[0]->IsPlaying());
  // Switching animation off must leave the block at frame 0, not merely paused.
  EXPECT_EQ(editor_->GetPlacedBlocks()[0]->GetFrame(), 0);
  Tap('A');
  // Switching on starts the blocks placed by then, including the late one, with the delay of 40
  // from ID_SQUARE's line in the sheet.
  EXPECT_TRUE(late->IsPlaying());
  EXPECT_EQ(late->GetDelay(), 40);
}

TEST_F(EditorStateTest, SpaceSwitchesViewsAndEscapeQuits) {
  Tap(' ');
  EXPECT_EQ(editor_->GetMode(), 1);
  EXPECT_FLOAT_EQ(editor_->GetScene()->GetCamera()->eye.z, 1.0f);
  EXPECT_FLOAT_EQ(editor_->GetScene()->GetCamera()->eye.y, 0.0f);
  Tap(' ');
  EXPECT_EQ(editor_->GetMode(), 0);
  EXPECT_FLOAT_EQ(editor_->GetScene()->GetCamera()->eye.z, 1.35f);
  EXPECT_EQ(editor_->GetPendingEvent(), nullptr);
  Tap(kKeyEscape);
  // Asserted because the next line dereferences the event, which is null until Escape is released.
  ASSERT_NE(editor_->GetPendingEvent(), nullptr);
  EXPECT_EQ(editor_->GetPendingEvent()->type, static_cast<uint32_t>(Ostrel::Quit));
}

TEST_F(EditorStateTest, AnEmptyLevelSavesTheDefaultsInCrLf) {
  EXPECT_EQ(Save("empty.lvl"), kDefaultTail);
  EXPECT_EQ(dialogs_.back(), "Save level (save)");
  // The game refuses it as having no blocks, but reads every line.
  const LevelData data =
      ParseLevelText(std::vector<uint8_t>(kDefaultTail, kDefaultTail + strlen(kDefaultTail)), "empty.lvl");
  EXPECT_TRUE(data.blocks.empty());
  EXPECT_EQ(data.weights.size(), 16u);
  int sum = 0;
  for (const LevelWeight& w : data.weights) sum += w.weight;
  // Two weights of 8 and fourteen of 6 make 16 + 84 = 100.
  EXPECT_EQ(sum, 100);
  EXPECT_EQ(data.background, L"PD_OP_C_BK");
}

// The wide and tall tiles sit at the last column and row where they still fit, 18 and 13. BLOCK
// lines come out in the order of stamping.
TEST_F(EditorStateTest, SavedBlocksSpawnAndTextureLinesAreWhatTheGameReads) {
  StampAt(L"ID_WIDE", 18, 0);
  StampAt(L"ID_TALL", 0, 13);
  StampAt(L"ID_SQUARE", 9, 6);
  PointAtCell(12, 2);
  Tap('P');
  const std::string text = Save("level.lvl");
  EXPECT_EQ(text, std::string("BLOCK 18 0 ID_WIDE\r\nBLOCK 0 13 ID_TALL\r\nBLOCK 9 6 ID_SQUARE\r\n") +
                      kDefaultTail + "SPAWN 12 2\r\n");

  // The game's own reader, from the data folder, reads the editor's CR LF lines.
  scratch_.Dir().Write("data/levels/saved.lvl", text);
  // The reader takes the bare level name and finds data/levels/saved.lvl in the scratch folder.
  const LevelData data = ReadLevelData(L"saved");
  ASSERT_EQ(data.blocks.size(), 3u);
  EXPECT_EQ(data.blocks[0].sprite, L"ID_WIDE");
  EXPECT_EQ(data.blocks[1].column, 0);
  EXPECT_EQ(data.blocks[1].row, 13);
  EXPECT_EQ(data.blocks[2].sprite, L"ID_SQUARE");
  EXPECT_EQ(data.spawnColumn, 12);
  EXPECT_EQ(data.spawnRow, 2);
  EXPECT_EQ(data.parallax.size(), 2u);
  // The set the editor starts with is not written as a TEXTURE line; one appears after a level or
  // the user has named a set.
  EXPECT_TRUE(data.texture.empty());
}

TEST_F(EditorStateTest, LfAndCrLfFilesLoadAlikeAndKeepWhatTheLevelSets) {
  const std::string level =
      "TEXTURE PD_LEVEL_BLOCKS_ANIMATED\nBACKGROUND PD_LVL_BK_03\nPARALLAX A up 3\nPARALLAX B left 9\n"
      "PARALLAX C down 2\nWEIGHT STANDARD 60\nWEIGHT BOMB 40\nTIME 45\nSPAWN 7 1\n"
      "BLOCK 2 0 ID_WIDE\nBLOCK 3 0 ID_SQUARE\nBLOCK 3 6 ID_SQUARE\nBLOCK 3 5 ID_TALL\n"
      "BLOCK  4   0 ID_SQUARE extra\n";
  std::string crlf;
  // Builds the second source from the first, so the two differ in their line ends and in nothing
  // else.
  for (char c : level) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string saved[2];
  const std::string sources[2] = {level, crlf};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "LF" : "CR LF");
    scratch_.Dir().Write("in.lvl", sources[i]);
    Open("in.lvl");
    EXPECT_EQ(dialogs_.back(), "Load level");
    // BLOCK 3 0 lies on the wide tile's second cell: left out, with a message. The tall tile
    // at (3, 5) is kept, but its upper cell stays with the block already there.
    ASSERT_EQ(editor_->GetPlacedBlocks().size(), 4u);
    EXPECT_TRUE(log_.Contains("Error: Level file in.lvl: 1 blocks lie on cells that other blocks cover"));
    EXPECT_EQ(At(3, 0), At(2, 0));
    EXPECT_EQ(At(3, 6), editor_->GetPlacedBlocks()[1]);
    EXPECT_EQ(At(3, 5), editor_->GetPlacedBlocks()[2]);
    // Removing the square frees (3, 6), but the tall tile does not take the cell over. The tall
    // tile then moves from index 2 to 1 in the list.
    PointAtCell(3, 6, 1);
    EXPECT_EQ(At(3, 6), nullptr);
    EXPECT_EQ(At(3, 5), editor_->GetPlacedBlocks()[1]);
    // The level is loaded afresh because the right click removed a block that the saved text below
    // must hold.
    scratch_.Dir().Write("in.lvl", sources[i]);
    Open("in.lvl");
    EXPECT_EQ(editor_->GetSpawnColumn(), 7);
    EXPECT_TRUE(editor_->GetSpawnSprite()->IsVisible());
    // The level's two weights replace the sixteen defaults and are not merged with them.
    EXPECT_EQ(editor_->GetWeights().size(), 2u);
    EXPECT_EQ(editor_->GetParallax().size(), 3u);
    saved[i] = Save("out.lvl");
  }
  EXPECT_EQ(saved[0], saved[1]);
  // Saving uses a fixed order whatever the order in the file, drops the extra word and spaces of
  // the last BLOCK line, and writes the first two of the three parallax layers held.
  EXPECT_EQ(saved[0],
            "BLOCK 2 0 ID_WIDE\r\nBLOCK 3 6 ID_SQUARE\r\nBLOCK 3 5 ID_TALL\r\nBLOCK 4 0 ID_SQUARE\r\n"
            "WEIGHT STANDARD 60\r\n"
            "WEIGHT BOMB 40\r\nPARALLAX A up 3\r\nPARALLAX B left 9\r\nBACKGROUND PD_LVL_BK_03\r\nTIME 45\r\n"
            "SPAWN 7 1\r\nTEXTURE PD_LEVEL_BLOCKS_ANIMATED\r\n");
}

TEST_F(EditorStateTest, ACancelledDialogChangesNothing) {
  StampAt(L"ID_SQUARE", 1, 1);
  scratch_.Dir().Write("keep.lvl", std::string("BLOCK 1 1 ID_SQUARE\n"));
  // An empty path is how the fixture's dialog reports a cancel.
  nextPath_.reset();
  Tap('S');
  Tap('L');
  Tap('T');
  EXPECT_EQ(dialogs_, (std::vector<std::string>{"Save level (save)", "Load level", "Load texture set"}));
  EXPECT_EQ(editor_->GetPlacedBlocks().size(), 1u);
  EXPECT_EQ(editor_->GetPalette().size(), 4u);
  // No path was chosen, so the name in these messages is blank and the full stop follows the space
  // directly.
  EXPECT_TRUE(log_.Contains("Failed to save level file ."));
  EXPECT_TRUE(log_.Contains("Failed to open level file ."));
  EXPECT_TRUE(log_.Contains("Failed to open texture file ."));
}

// A save goes to the path plus ".tmp" first and then replaces the target. The three paths break it
// at different points: the temporary name is taken, the target is a folder, or the parent folder
// does not exist.
TEST_F(EditorStateTest, AFailedSaveSaysSoAndLeavesTheOldFile) {
  StampAt(L"ID_SQUARE", 1, 1);
  // The temporary file cannot be made (its name is taken by a folder), and a path that is a folder.
  scratch_.Dir().Write("levels/old.lvl", std::string("BLOCK 5 5 ID_SQUARE\n"));
  fs::create_directories("levels/old.lvl.tmp");
  fs::create_directories("levels/folder.lvl");
  for (const char* path : {"levels/old.lvl", "levels/folder.lvl", "missing/dir/x.lvl"}) {
    SCOPED_TRACE(path);
    log_.Clear();
    nextPath_ = path;
    editor_->SaveLevel();
    EXPECT_TRUE(log_.Contains(std::string("Error: Failed to save level file ") + path)) << path;
  }
  // Save returns what is on disk after the attempt. This attempt fails too, so the text is the old
  // file's, with its block at (5, 5) and not the stamped one at (1, 1).
  EXPECT_EQ(Save("levels/old.lvl").substr(0, 5), "BLOCK");
  std::optional<std::vector<uint8_t>> old = Ostrel::ReadFileBytes(L"levels/old.lvl");
  ASSERT_TRUE(old);
  EXPECT_EQ(std::string(old->begin(), old->end()), "BLOCK 5 5 ID_SQUARE\n");
  EXPECT_TRUE(fs::is_directory("levels/folder.lvl"));

  // Saving over an existing file replaces it whole.
  fs::remove("levels/old.lvl.tmp");
  // With the blocking folder gone, the same call succeeds; the first 21 characters are the whole
  // first line with its CR LF.
  EXPECT_EQ(Save("levels/old.lvl").substr(0, 21), "BLOCK 1 1 ID_SQUARE\r\n");
  EXPECT_FALSE(fs::exists("levels/old.lvl.tmp"));
}

// Reading has to succeed before the current level is cleared; a folder and a name that does not
// exist both stop there.
TEST_F(EditorStateTest, AFileThatCannotBeReadKeepsTheLevelOnScreen) {
  StampAt(L"ID_SQUARE", 1, 1);
  fs::create_directories("adir.lvl");
  for (const char* path : {"adir.lvl", "nothing-here.lvl"}) {
    log_.Clear();
    Open(path);
    EXPECT_TRUE(log_.Contains(std::string("Error: Failed to open level file ") + path)) << path;
    EXPECT_EQ(editor_->GetPlacedBlocks().size(), 1u) << path;
  }
}

TEST_F(EditorStateTest, HostileFilesGiveAMessageAndAPartialLevel) {
  const std::string longLine(10u << 20, 'B');
  // Tiles loaded from a file are treated more leniently than stamps: ID_WIDE at (19, 14) stays
  // although it hangs over the edge, and an unknown name still counts as a block. The binary case
  // passes its length of 19 because it contains zero bytes, and its literal is split after \x01 so
  // that the B of BLOCK is not read as another hex digit.
  const struct {
    const char* what;
    std::string text;
    size_t blocks;
    const char* message;
  } cases[] = {
      {"a 10 MB line", "BLOCK 1 1 ID_SQUARE\n" + longLine + "\nBLOCK 2 2 ID_SQUARE\n", 2, "longer than 254"},
      {"a 10 MB line without an end", longLine, 0, "holds no blocks"},
      {"cells outside the grid",
       "BLOCK 20 0 ID_SQUARE\nBLOCK -1 3 ID_SQUARE\nBLOCK 0 15 ID_SQUARE\n"
       "BLOCK 99999999999 1 ID_SQUARE\nBLOCK 19 14 ID_WIDE\nSPAWN 40 2\n",
       1, "outside the 20 x 15 field"},
      {"unknown tile names", "BLOCK 1 1 ID_NOWHERE\nBLOCK 2 1 ID_SQUARE\n", 2, "lacks"},
      {"binary junk",
       std::string("\0\xff\r\r\n\x01"
                   "BLOCK\0 1 1 X\n",
                   19),
       0, "holds no blocks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears earlier messages so that the one found below comes from this case.
    log_.Clear();
    editor_->ClearLevel();
    scratch_.Dir().Write("hostile.lvl", c.text);
    Open("hostile.lvl");
    EXPECT_EQ(editor_->GetPlacedBlocks().size(), c.blocks);
    EXPECT_TRUE(log_.Contains(c.message)) << c.message;
  }
  // The wide tile in the corner keeps the one cell of the grid it has.
  editor_->ClearLevel();
  // ID_TALL would also need row 15 here. Stamping would refuse it, but loading keeps it.
  scratch_.Dir().Write("corner.lvl", std::string("BLOCK 19 14 ID_TALL\n"));
  Open("corner.lvl");
  EXPECT_NE(At(19, 14), nullptr);
}

TEST_F(EditorStateTest, TheLevelReadersFuzzCorpusOpensWithoutHarm) {
  const fs::path corpus = fs::path(PD_SOURCE_DIR) / "tests/fuzz/corpus/LevelReader";
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().string());
    // The corpus path comes from the source tree, while the save below uses a relative name and so
    // lands in the scratch folder.
    Open(entry.path().string());
    ++files;
    // Whatever was read is a level the editor can save and the game can read back.
    const std::string saved = Save("fuzz.lvl");
    const LevelData data = ParseLevelText(std::vector<uint8_t>(saved.begin(), saved.end()), "fuzz.lvl");
    // Equal counts mean that each placed block was written as a line the game's parser accepts.
    EXPECT_EQ(data.blocks.size(), editor_->GetPlacedBlocks().size());
    const auto& placed = editor_->GetPlacedBlocks();
    for (const GridCell& cell : g_BlockGrid) {
      // A cell pointing to a sprite that is not in the placed list would be left over from a level
      // opened earlier in the loop.
      if (cell.sprite) {
        EXPECT_NE(std::find(placed.begin(), placed.end(), cell.sprite), placed.end());
      }
    }
  }
  // Keeps the test from passing on an empty or nearly empty corpus folder.
  EXPECT_GT(files, 10);
}

TEST_F(EditorStateTest, BlocksTheTextureSetLacksAreKeptAndSavedBack) {
  scratch_.Dir().Write("other.lvl",
                       std::string("BLOCK 1 1 ID_FOREIGN\nBLOCK 2 1 ID_SQUARE\nTEXTURE PD_OTHER\n"));
  Open("other.lvl");
  ASSERT_EQ(editor_->GetPlacedBlocks().size(), 2u);
  EXPECT_TRUE(log_.Contains("load that set (T) first"));
  // Shown as a plain square on its cell, so it can be seen and removed.
  Ostrel::AnimationSprite* foreign = At(1, 1);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(foreign->GetTexture(), nullptr);
  // The name comes from the level's TEXTURE line although that set was not loaded, so the save
  // below can write it back.
  EXPECT_EQ(editor_->GetTextureSetName(), L"PD_OTHER");
  // A level without a BACKGROUND line is saved without one.
  std::string tail = kDefaultTail;
  // Erasing to the end works because BACKGROUND is the last line of kDefaultTail.
  tail.erase(tail.find("BACKGROUND"));
  // The file gives no weights, parallax or spawn, so the save holds the default weights and layers
  // and a spawn at (5, 1).
  EXPECT_EQ(Save("back.lvl"),
            "BLOCK 1 1 ID_FOREIGN\r\nBLOCK 2 1 ID_SQUARE\r\n" + tail + "SPAWN 5 1\r\nTEXTURE PD_OTHER\r\n");
}

TEST_F(EditorStateTest, LoadingATextureSetRebuildsThePaletteByTheFileName) {
  scratch_.Texture("PD_OTHER", 128, 128, 0xFF0000FF);
  scratch_.Sheet("PD_OTHER", "ID_RED 0 0 64 64\n");
  StampAt(L"ID_SQUARE", 1, 1);
  // Names that are no texture set are refused and change nothing.
  for (const char* path : {"a", ".tga", "/tmp/x.png", "/tmp/my set.tga", "/tmp/caf\xc3\xa9.tga"}) {
    SCOPED_TRACE(path);
    nextPath_ = path;
    editor_->LoadTextureSet();
    EXPECT_EQ(editor_->GetTextureSetName(), L"PD_LEVEL_BLOCKS_ANIMATED");
    EXPECT_EQ(editor_->GetPlacedBlocks().size(), 1u);
  }
  // The folder plays no part: the set is found by its name.
  nextPath_ = "/somewhere/else/PD_OTHER.tga";
  Tap('T');
  EXPECT_EQ(dialogs_.back(), "Load texture set");
  EXPECT_EQ(editor_->GetTextureSetName(), L"PD_OTHER");
  // Changing the set clears the level, unlike the refused names above, which left the block in
  // place.
  EXPECT_TRUE(editor_->GetPlacedBlocks().empty());
  ASSERT_EQ(editor_->GetPalette().size(), 1u);
  EXPECT_EQ(editor_->GetPalette()[0]->GetSpriteDef().name, L"ID_RED");
  StampAt(L"ID_RED", 4, 4);
  EXPECT_EQ(Save("red.lvl"), std::string("BLOCK 4 4 ID_RED\r\n") + kDefaultTail + "TEXTURE PD_OTHER\r\n");
}

TEST_F(EditorStateTest, LeaveEmptiesTheGridAndGivesTheTextureBack) {
  StampAt(L"ID_WIDE", 1, 1);
  editor_->Leave();
  // The grid is global and outlives the editor's scene, so a pointer left in it would dangle once
  // the sprites are gone.
  for (const GridCell& cell : g_BlockGrid) EXPECT_EQ(cell.sprite, nullptr);
  EXPECT_TRUE(editor_->GetPalette().empty());
  // Leaving removes the background, cursor and spawn sprites too, which clearing a level keeps.
  EXPECT_TRUE(editor_->GetScene()->GetSprites().empty());
  EXPECT_EQ(editor_->GetTextureRecord(), nullptr);
  editor_->Enter();  // for TearDown
}

}  // namespace
