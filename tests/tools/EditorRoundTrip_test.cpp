// Every shipped level opened in the editor and saved again reads back the same in the game.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/resources/FileAccess.h"
#include "game/LevelData.h"
#include "game/LevelReader.h"
#include "tests/tools/EditorFixture.h"

namespace {

// Swaps the fixture's four-tile sheet for the full one. SetUp asks for the sheet through the
// virtual SheetText, after construction, so this override is the one used.
class EditorRoundTripTest : public Testing::EditorFixture {
 protected:
  // The generated default texture set, so that every tile of the levels is in the palette.
  std::string SheetText() const override {
    std::optional<std::vector<uint8_t>> sheet = Ostrel::ReadFileBytes(
        Ostrel::ToWide(std::string(PD_DATA_DIR) + "/sprites/PD_LEVEL_BLOCKS_ANIMATED.sdt"));
    // An ASSERT cannot be used in a function that returns a value, so a missing file is reported
    // here and an empty sheet is returned.
    EXPECT_TRUE(sheet) << "the generated data is missing";
    return sheet ? std::string(sheet->begin(), sheet->end()) : std::string();
  }

  static LevelData Parse(const std::string& text, const std::string& file) {
    return ParseLevelText(std::vector<uint8_t>(text.begin(), text.end()), file);
  }
};

// Compares lists entry by entry, so a changed order counts as a difference. The sizes are asserted
// before each loop because the loop indexes b by the length of a. A failed ASSERT leaves this
// helper but not the test that called it.
void ExpectSameLevel(const LevelData& a, const LevelData& b) {
  ASSERT_EQ(a.blocks.size(), b.blocks.size());
  for (size_t i = 0; i < a.blocks.size(); ++i) {
    EXPECT_EQ(a.blocks[i].column, b.blocks[i].column) << "block " << i;
    EXPECT_EQ(a.blocks[i].row, b.blocks[i].row) << "block " << i;
    EXPECT_EQ(a.blocks[i].sprite, b.blocks[i].sprite) << "block " << i;
  }
  ASSERT_EQ(a.weights.size(), b.weights.size());
  for (size_t i = 0; i < a.weights.size(); ++i) {
    EXPECT_EQ(a.weights[i].name, b.weights[i].name) << "weight " << i;
    EXPECT_EQ(a.weights[i].weight, b.weights[i].weight) << "weight " << i;
  }
  ASSERT_EQ(a.parallax.size(), b.parallax.size());
  for (size_t i = 0; i < a.parallax.size(); ++i) {
    EXPECT_EQ(a.parallax[i].sprite, b.parallax[i].sprite) << "layer " << i;
    EXPECT_EQ(a.parallax[i].direction, b.parallax[i].direction) << "layer " << i;
    EXPECT_EQ(a.parallax[i].speed, b.parallax[i].speed) << "layer " << i;
  }
  EXPECT_EQ(a.background, b.background);
  EXPECT_EQ(a.texture, b.texture);
  EXPECT_EQ(a.spawnColumn, b.spawnColumn);
  EXPECT_EQ(a.spawnRow, b.spawnRow);
  EXPECT_EQ(a.time, b.time);
}

// Opens each level, saves it, and compares the two texts after parsing, since the saved file may
// differ in line order and line ends.
TEST_F(EditorRoundTripTest, EveryShippedLevelSavesBackToTheSameLevel) {
  for (int number = 1; number <= 48; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "level%02d", number);
    SCOPED_TRACE(name);
    const std::string source = std::string(PD_SOURCE_DIR) + "/assets/levels/" + name + ".lvl";
    std::optional<std::vector<uint8_t>> original = Ostrel::ReadFileBytes(Ostrel::ToWide(source));
    ASSERT_TRUE(original);
    // Messages from the level before must not count against this one.
    log_.Clear();
    Open(source);
    EXPECT_FALSE(log_.Contains("(ERROR)")) << "the editor complained about a shipped level";
    // The relative name puts the copy in the scratch folder, so the shipped file is not written
    // to.
    const std::string saved = Save(std::string(name) + ".lvl");
    ASSERT_FALSE(saved.empty());
    ExpectSameLevel(ParseLevelText(*original, source), Parse(saved, name));
    // Saved twice, the bytes stay the same.
    Open(std::string(name) + ".lvl");
    // The first save may normalise the text; opening and saving that result must change nothing
    // more.
    EXPECT_EQ(Save("again.lvl"), saved);
  }
}

}  // namespace
