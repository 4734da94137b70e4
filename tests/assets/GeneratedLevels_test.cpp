// The level looks (backgrounds and parallax layers), the level files copied into the data folder
// and the level thumbnails drawn from them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/assets/GeneratedData.h"

namespace {

using namespace GeneratedFiles;

const std::vector<std::string> kLookBackgrounds = {"PD_LVL_BK_01", "PD_LVL_BK_02", "PD_LVL_BK_03",
                                                   "PD_LVL_BK_04", "PD_LVL_BK_05", "PD_LVL_BK_06"};
const std::vector<std::string> kLookLayers = {
    "PD_LVL_PARALLAX_01_A", "PD_LVL_PARALLAX_01_B", "PD_LVL_PARALLAX_02_A", "PD_LVL_PARALLAX_02_B",
    "PD_LVL_PARALLAX_03_A", "PD_LVL_PARALLAX_03_B", "PD_LVL_PARALLAX_04_A", "PD_LVL_PARALLAX_04_B",
    "PD_LVL_PARALLAX_05_A", "PD_LVL_PARALLAX_05_B", "PD_LVL_PARALLAX_06_A", "PD_LVL_PARALLAX_06_B"};

constexpr int kCellW = 190, kCellH = 143;

// A picture read back through the engine's reader, texels addressed from the top-left.
struct Picture {
  Ostrel::ImageData image;
  std::array<uint8_t, 4> At(int x, int y) const {
    const uint8_t* p = image.pixels.get() + (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // The texels of a thumbnail cell, row by row.
  std::vector<uint8_t> Cell(int cell) const {
    std::vector<uint8_t> out;
    int x0 = (cell % 10) * kCellW, y0 = (cell / 10) * kCellH;
    for (int y = y0; y < y0 + kCellH; ++y) {
      for (int x = x0; x < x0 + kCellW; ++x) {
        auto t = At(x, y);
        out.insert(out.end(), t.begin(), t.end());
      }
    }
    return out;
  }
};

// Texels of two cells that differ by more than a rounding step in any channel. Cells at other
// places of the texture may round gradients differently by a step or two.
int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[i + c] - b[i + c]));
    n += worst > 12;
  }
  return n;
}

Picture Load(const fs::path& tga) { return Picture{Ostrel::LoadTGA(W(tga))}; }

// How many texels along a pair of columns (or rows) differ clearly, colours weighted by alpha.
int SharpSteps(const Sheet& s, bool columns, int a, int b) {
  const int n = columns ? s.Image().height : s.Image().width;
  int steps = 0;
  for (int i = 0; i < n; ++i) {
    auto p = columns ? s.Texel(a, i) : s.Texel(i, a);
    auto q = columns ? s.Texel(b, i) : s.Texel(i, b);
    int worst = std::abs(p[3] - q[3]);
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p[c] * p[3] - q[c] * q[3]) / 255);
    if (worst > 40) ++steps;
  }
  return steps;
}

TEST(GeneratedData, LevelLooksAreWholeTexturesOfTheRightSizes) {
  const auto& sheets = Sheets();
  for (const auto& name : kLookBackgrounds) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(sheets.count(name));
    ASSERT_TRUE(sheets.at(name).Image().pixels);
    EXPECT_FALSE(fs::exists(kData / "sprites" / (name + ".sdt")));
    // Shown behind everything: opaque all over.
    const Sheet& s = sheets.at(name);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{s.Image().width / 2, s.Image().height / 2},
                        std::pair{s.Image().width - 1, s.Image().height - 1}})
      EXPECT_EQ(s.Texel(x, y)[3], 255) << x << "," << y;
  }
  for (const auto& name : kLookLayers) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(sheets.count(name));
    const Sheet& s = sheets.at(name);
    ASSERT_TRUE(s.Image().pixels);
    EXPECT_FALSE(fs::exists(kData / "sprites" / (name + ".sdt")));
    // The scrolling layer takes the texture's own size: it must be the 1280 the level asks for.
    EXPECT_EQ(s.Image().width, 1280);
    EXPECT_EQ(s.Image().height, 1280);
    EXPECT_EQ(s.Image().bitsPerPixel, 32);
  }
}

TEST(GeneratedData, ParallaxLayersLetTheBackgroundThroughAndTileWithoutSeams) {
  const auto& sheets = SheetsWithTextures();
  std::vector<std::string> layers = kLookLayers;
  layers.push_back("PD_OP_C_BK_PARALLAX_L1");
  layers.push_back("PD_OP_C_BK_PARALLAX_L2");
  for (const auto& name : layers) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(sheets.count(name));
    const Sheet& s = sheets.at(name);
    const int w = s.Image().width, h = s.Image().height;
    // Mostly see-through, but not empty.
    long clear = 0, shown = 0;
    for (int y = 0; y < h; y += 4) {
      for (int x = 0; x < w; x += 4) {
        int a = s.Texel(x, y)[3];
        clear += a < 160;
        shown += a > 8;
      }
    }
    long samples = static_cast<long>(w / 4) * (h / 4);
    EXPECT_GT(clear, samples / 2) << "too opaque";
    EXPECT_GT(shown, samples / 400) << "nearly empty";
    // The last column runs on into the first (and the last row into the first) no more
    // sharply than neighbouring columns (rows) inside the texture do.
    for (bool columns : {true, false}) {
      const int n = columns ? w : h;
      long inside = 0;
      int pairs = 0;
      for (int i = 0; i + 1 < n; i += 4, ++pairs) inside += SharpSteps(s, columns, i, i + 1);
      double typical = static_cast<double>(inside) / pairs;
      int seam = SharpSteps(s, columns, n - 1, 0);
      EXPECT_LE(seam, 3 * typical + 6)
          << (columns ? "left/right" : "top/bottom") << " seam, typical " << typical;
    }
  }
}

// A scratch copy of the sheet sources with the given level files, run through the generator
// for the thumbnails only.
class ThumbnailRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("pd_thumbs_test_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "src" / "levels");
    fs::copy(fs::path(PD_SOURCE_DIR) / "assets" / "sheets", root_ / "src" / "sheets");
  }
  void TearDown() override { fs::remove_all(root_); }

  void WriteLevel(int n, const std::string& text) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.lvl", n);
    std::ofstream(root_ / "src" / "levels" / name, std::ios::binary) << text;
  }
  void RemoveLevel(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.lvl", n);
    fs::remove(root_ / "src" / "levels" / name);
  }
  // Exit status of the generator run.
  int Generate(const std::string& only = "PD_Level_Screenshots01") {
    const fs::path generator = fs::path(PD_BINARY_DIR) / "assets" / "pd_assetgen";
    std::string cmd = generator.string() + " --sources " + (root_ / "src").string() + " --out " +
                      (root_ / "out").string() + " --only " + only + " > /dev/null 2>&1";
    return std::system(cmd.c_str());
  }
  Picture Thumbnails() { return Load(root_ / "out" / "textures" / "PD_Level_Screenshots01.tga"); }

  fs::path root_;
};

const std::string kBase =
    "BACKGROUND PD_LVL_BK_01\n"
    "PARALLAX PD_LVL_PARALLAX_01_A right 24\n"
    "PARALLAX PD_LVL_PARALLAX_01_B up 12\n"
    "BLOCK 0 0 ID_LVL_WALL_STEEL\n"
    "BLOCK 1 0 ID_LVL_WALL_STEEL\n"
    "BLOCK 5 1 ID_LVL_GOAL_RIGHT\n"
    "BLOCK 8 3 ID_LVL_BOILER\n";

TEST_F(ThumbnailRun, CellsFollowTheLevelFilesAsTheGameReadsThem) {
  // Level 1 is the base; the others read the same, or not, by the rules of the level format.
  struct Case {
    std::string text;
    bool same;
    const char* what;
  };
  const std::vector<Case> cases = {
      {kBase + "block 3 3 ID_LVL_WALL_STEEL\n", true, "keywords are case-sensitive"},
      {kBase + "TILE 3 3 ID_LVL_WALL_STEEL\nBLOCK 4 4\n", true,
       "unknown keywords and short lines are skipped"},
      {kBase + "BLOCK 0 0 ID_LVL_GREEN\n", true, "a block on a taken cell is skipped"},
      {kBase + "BLOCK 20 0 ID_LVL_WALL_STEEL\nBLOCK 0 15 ID_LVL_WALL_STEEL\n", true,
       "blocks outside the field"},
      {kBase + "BLOCK 3 3 ID_NO_SUCH_TILE\n", true, "an unknown tile name places nothing"},
      {kBase + "PARALLAX PD_LVL_PARALLAX_06_A left 9\n", true, "only the first two layers show"},
      {"BLOCK  0   0 ID_LVL_WALL_STEEL extra\n" + kBase, true, "runs of spaces and extra words"},
      {kBase + "BLOCK 3 3 ID_LVL_WALL_STEEL\n", false, "one more tile"},
      {kBase + "BLOCK 3 0 ID_LVL_WALL_STEEL\n", false, "a floor tile instead of a trapdoor"},
      {kBase + "BACKGROUND PD_LVL_BK_05\n", false, "the last background counts"},
      {kBase + "TEXTURE PD_NO_SUCH_SET\n", false, "another texture set"},
  };
  WriteLevel(1, kBase);
  for (size_t i = 0; i < cases.size(); ++i) WriteLevel(static_cast<int>(i) + 2, cases[i].text);
  ASSERT_EQ(Generate(), 0);
  Picture pic = Thumbnails();
  ASSERT_TRUE(pic.image.pixels);
  EXPECT_EQ(pic.image.width, 2048);
  EXPECT_EQ(pic.image.height, 1024);
  const auto base = pic.Cell(0);
  for (size_t i = 0; i < cases.size(); ++i) {
    int differing = Differing(pic.Cell(static_cast<int>(i) + 1), base);
    if (cases[i].same) {
      EXPECT_EQ(differing, 0) << cases[i].what;
    } else {
      EXPECT_GT(differing, 20) << cases[i].what;
    }
  }
  // Every missing level shows the same card, which is not a level.
  const auto card = pic.Cell(47);
  EXPECT_GT(Differing(card, base), 1000);
  for (int cell = static_cast<int>(cases.size()) + 1; cell < 48; ++cell)
    EXPECT_EQ(Differing(pic.Cell(cell), card), 0) << cell;
  // The 48 cells are opaque; the rest of the texture is clear.
  EXPECT_EQ(pic.At(0, 0)[3], 255);
  EXPECT_EQ(pic.At(7 * kCellW + kCellW - 1, 4 * kCellH + kCellH - 1)[3], 255);
  EXPECT_EQ(pic.At(8 * kCellW + 1, 4 * kCellH + 1)[3], 0);
}

TEST_F(ThumbnailRun, ACellChangesWithItsLevelFileAndTheOthersStay) {
  WriteLevel(1, kBase);
  WriteLevel(2, kBase);
  ASSERT_EQ(Generate(), 0);
  Picture before = Thumbnails();
  WriteLevel(1, kBase + "BLOCK 12 0 ID_LVL_WALL_BRICK\nBLOCK 12 1 ID_LVL_WALL_BRICK\n");
  ASSERT_EQ(Generate(), 0);
  Picture after = Thumbnails();
  EXPECT_GT(Differing(before.Cell(0), after.Cell(0)), 20);
  EXPECT_EQ(before.Cell(1), after.Cell(1));
  EXPECT_EQ(before.Cell(2), after.Cell(2));
  RemoveLevel(1);
  ASSERT_EQ(Generate(), 0);
  EXPECT_EQ(Differing(Thumbnails().Cell(0), before.Cell(2)), 0) << "a removed level shows the empty card";
}

TEST_F(ThumbnailRun, LevelSourcesWithCarriageReturnsOrOverlongLinesStopTheRun) {
  WriteLevel(1, "BACKGROUND PD_LVL_BK_01\r\nBLOCK 0 0 ID_LVL_WALL_STEEL\r\n");
  EXPECT_NE(Generate(), 0);
  EXPECT_NE(Generate("level01"), 0) << "the copy refuses it too";
  WriteLevel(1, "BLOCK 0 0 ID_LVL_WALL_STEEL " + std::string(240, 'x') + "\n");
  EXPECT_NE(Generate("level01"), 0);
  WriteLevel(1, "BLOCK 0 0 ID_LVL_WALL_STEEL " + std::string(200, 'x') + "\n");
  EXPECT_EQ(Generate("level01"), 0);
  EXPECT_EQ(ReadBytes(root_ / "out" / "levels" / "level01.lvl"),
            ReadBytes(root_ / "src" / "levels" / "level01.lvl"));
}

TEST(GeneratedData, LevelFilesAreCopiedAndTheirThumbnailsDrawn) {
  const fs::path sources = fs::path(PD_SOURCE_DIR) / "assets" / "levels";
  int copied = 0;
  for (const auto& e : fs::directory_iterator(sources)) {
    if (e.path().extension() != ".lvl") continue;
    SCOPED_TRACE(e.path().filename().string());
    EXPECT_EQ(ReadBytes(kData / "levels" / e.path().filename()), ReadBytes(e.path()));
    ++copied;
  }
  EXPECT_GE(copied, 1);
  // Level 1 exists, so its cell is not the card of a level that does not.
  Picture pic = Load(kData / "textures" / "PD_Level_Screenshots01.tga");
  ASSERT_TRUE(pic.image.pixels);
  EXPECT_EQ(pic.image.width, 2048);
  EXPECT_EQ(pic.image.height, 1024);
  ASSERT_TRUE(fs::exists(sources / "level01.lvl"));
  int missing = -1;
  for (int n = 48; n >= 1 && missing < 0; --n) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.lvl", n);
    if (!fs::exists(sources / name)) missing = n - 1;
  }
  if (missing >= 0) {
    EXPECT_GT(Differing(pic.Cell(0), pic.Cell(missing)), 1000);
  }
  EXPECT_FALSE(fs::exists(kData / "sprites" / "PD_Level_Screenshots01.sdt"));
}

}  // namespace
