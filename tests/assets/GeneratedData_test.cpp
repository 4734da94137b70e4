// The data folder as a whole: every file the game reads is there, a second run of the generator
// writes the same bytes and leaves the player's files alone, and the folder stays small.
#include "tests/assets/GeneratedData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace GeneratedFiles;

// Whole textures (no .sdt), with an exact size where the game needs one (0: any).
const std::vector<std::tuple<std::string, int, int>> kWholeTextures = {
    {"PD_STAR", 0, 0},
    {"PD_PAUSE_MENU", 0, 0},
    {"PD_PAUSE_MENU_R", 0, 0},
    {"PD_OP_WINDOW_01", 0, 0},
    {"PD_OP_C_BK", 0, 0},
    {"PD_OP_C_BK_PARALLAX_L1", 1024, 1024},
    {"PD_OP_C_BK_PARALLAX_L2", 1024, 1024},
    {"PD_OP_S_LOGO", 0, 0},
    {"PD_OP_C_FurnaceArm", 0, 0},
    {"PD_OP_C_CONVEYOR", 1024, 48},
    {"PD_OP_C_PIPE", 0, 0},
    {"PD_OP_C_PIPE_END", 0, 0},
    {"PD_OP_L_DISPLAY", 0, 0},
    {"PD_OP_L_LOCK", 0, 0},
    {"ZEPT", 0, 0},
    {"ZEPT_SpeachBubble", 0, 0},
    {"facebook", 0, 0},
    {"twitter", 0, 0},
    {"PD_Level_Screenshots01", 2048, 1024},
    {"PD_LVL_BK_01", 0, 0},
    {"PD_LVL_BK_02", 0, 0},
    {"PD_LVL_BK_03", 0, 0},
    {"PD_LVL_BK_04", 0, 0},
    {"PD_LVL_BK_05", 0, 0},
    {"PD_LVL_BK_06", 0, 0},
    {"PD_LVL_PARALLAX_01_A", 1280, 1280},
    {"PD_LVL_PARALLAX_01_B", 1280, 1280},
    {"PD_LVL_PARALLAX_02_A", 1280, 1280},
    {"PD_LVL_PARALLAX_02_B", 1280, 1280},
    {"PD_LVL_PARALLAX_03_A", 1280, 1280},
    {"PD_LVL_PARALLAX_03_B", 1280, 1280},
    {"PD_LVL_PARALLAX_04_A", 1280, 1280},
    {"PD_LVL_PARALLAX_04_B", 1280, 1280},
    {"PD_LVL_PARALLAX_05_A", 1280, 1280},
    {"PD_LVL_PARALLAX_05_B", 1280, 1280},
    {"PD_LVL_PARALLAX_06_A", 1280, 1280},
    {"PD_LVL_PARALLAX_06_B", 1280, 1280},
};

// ASSERT is used where the next line needs its result: the iterator or the pixels would be invalid
// to read, so the whole test ends there. EXPECT lets the loop go on, so one run can report several
// missing sprites or files.
TEST(GeneratedData, EverySheetTextureFontSoundParticleAndSongIsThere) {
  const auto& sheets = SheetsWithTextures();
  for (const auto& [name, ids] : ExpectedSheets()) {
    SCOPED_TRACE(name);
    auto it = sheets.find(name);
    ASSERT_NE(it, sheets.end()) << "missing texture";
    ASSERT_TRUE(it->second.Image().pixels) << "texture does not load";
    EXPECT_FALSE(it->second.sprites.empty()) << "missing or empty .sdt";
    for (const auto& id : ids) EXPECT_NE(it->second.Find(id), nullptr) << id;
  }
  for (const auto& [name, w, h] : kWholeTextures) {
    SCOPED_TRACE(name);
    auto it = sheets.find(name);
    ASSERT_NE(it, sheets.end());
    ASSERT_TRUE(it->second.Image().pixels);
    EXPECT_FALSE(fs::exists(kData / "sprites" / (name + ".sdt")));
    // A width of 0 skips the height as well, so a row in the table gives both numbers or neither.
    if (w) {
      EXPECT_EQ(it->second.Image().width, w);
      EXPECT_EQ(it->second.Image().height, h);
    }
  }
  // A font takes two files: the glyph table in fonts and a texture, which the sheet map holds
  // under the font's own name.
  for (const auto& font : kFonts) {
    EXPECT_TRUE(fs::exists(kData / "fonts" / (font + ".dat"))) << font;
    EXPECT_TRUE(sheets.count(font)) << font;
  }
  for (const auto& s : kSounds) EXPECT_TRUE(fs::exists(kData / "audio" / (s + ".wav"))) << s;
  for (const auto& m : kMusic) EXPECT_TRUE(fs::exists(kData / (m + ".ogg"))) << m;
  for (const auto& p : kParticles) EXPECT_TRUE(fs::exists(kData / "particles" / (p + ".prt"))) << p;
  EXPECT_TRUE(fs::exists(kData / "languages" / "ENGLISH.lang"));
  EXPECT_TRUE(fs::exists(kData / "levels" / "level01.lvl"));
}

// The first of the two runs compared is the one that filled the data folder; this test makes the
// second in a scratch folder. The generator's output must therefore depend on its sources alone,
// not on the time, the output path or the order of the runs.
TEST(GeneratedData, RegeneratingGivesTheSameBytesAndLeavesPlayerFilesAlone) {
  const fs::path generator = fs::path(PD_BINARY_DIR) / "assets" / "pd_assetgen";
  ASSERT_TRUE(fs::exists(generator));
  // The process id keeps test processes running at the same time out of one another's folder.
  const fs::path out = fs::temp_directory_path() / ("pd_assetgen_test_" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);
  {
    // The unnamed streams are destroyed at the end of their statements, so both files are flushed
    // and closed before the generator starts.
    std::ofstream(out / "profile.cfg") << "player data";
    std::ofstream(out / "HISCORES.BIN") << "high scores";
  }
  for (const char* only : {"PD_BLOCKS", "win", "PD_Font"}) {
    std::string cmd = generator.string() + " --sources " + (fs::path(PD_SOURCE_DIR) / "assets").string() +
                      " --out " + out.string() + " --only " + only + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Paths are kept relative so that the same one can be looked up under both folders. The
  // comparison starts from the scratch folder, as the three partial runs make only some of the
  // data files.
  std::vector<fs::path> made;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (e.is_regular_file()) made.push_back(fs::relative(e.path(), out));
  }
  // The count includes the two player files, so the generator must have written at least seven.
  // Without this check, a run that wrote nothing would pass the loop below.
  EXPECT_GE(made.size(), 9u);
  for (const auto& rel : made) {
    if (rel == "profile.cfg" || rel == "HISCORES.BIN") continue;
    EXPECT_EQ(ReadBytes(out / rel), ReadBytes(kData / rel)) << rel << " differs between two runs";
  }
  // Neither text ends in a line feed, so one getline reads all of it. A deleted file leaves the
  // string empty and fails the comparison.
  std::ifstream profile(out / "profile.cfg"), scores(out / "HISCORES.BIN");
  std::string p, h;
  std::getline(profile, p);
  std::getline(scores, h);
  EXPECT_EQ(p, "player data");
  EXPECT_EQ(h, "high scores");
  fs::remove_all(out);
}

TEST(GeneratedData, DataFolderStaysUnderSixtyMegabytes) {
  uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(kData)) {
    if (e.is_regular_file()) {
      total += e.file_size();
      EXPECT_NE(e.path().extension(), ".tmp") << "left-over " << e.path();
    }
  }
  // The limit is in binary megabytes: 60 * 1024 * 1024 = 62914560 bytes, compared with the sum of
  // the file sizes, not the disk blocks used.
  EXPECT_LT(total, 60u * 1024 * 1024);
}

}  // namespace
