/*
 * Checks how the game finds its data: a list of candidate folders is built, each is tested for the
 * language file under data/, and the first that has it becomes the working folder. The folder
 * tests use real files in a scratch folder and read the outcome from the process's working folder
 * and the captured log.
 */
#include "frontend/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchDir.h"

namespace {

using Strings = std::vector<std::string>;

// The build's data path counts by its parent, and only if its last part is exactly "data" once the
// path is tidied: "/b/x/../data" gives "/b", while "/b/gamedata" gives nothing. Empty and repeated
// folders are left out.
TEST(DataFolderTest, CandidatesAreTheWorkingFolderTheProgramsFolderThenTheBuilds) {
  struct Case {
    std::string working, program, built;
    Strings candidates;
  };
  const Case cases[] = {
      {"/w", "/p/bin", "/b/data", {"/w", "/p/bin", "/b"}},
      {"/w", "/p/bin", "/b/data/", {"/w", "/p/bin", "/b"}},
      {"/w", "/p/bin", "/b/x/../data", {"/w", "/p/bin", "/b"}},
      {"/w", "/w", "/w/data", {"/w"}},            // each once
      {"/w", "/p", "/b/gamedata", {"/w", "/p"}},  // not a data/ the game could open
      {"", "", "/b/data", {"/b"}},                // folders that cannot be told
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.working + " " + c.program + " " + c.built);
    EXPECT_EQ(DataFolderCandidates(c.working, c.program, c.built), c.candidates);
  }
}

class DataFolderEnterTest : public ::testing::Test {
 protected:
  // A folder under the scratch folder, holding data/ with the language file when withData.
  std::string Folder(const std::string& name, bool withData) {
    std::string folder = dir_.Path() + "/" + name;
    // Made in both cases, so a folder without the game's data still has an empty data/.
    std::filesystem::create_directories(folder + "/data");
    if (withData) dir_.Write(name + "/data/languages/ENGLISH.lang", "labels = {}\n");
    return folder;
  }

  Testing::ScratchDir dir_;
  Testing::LogCapture log_;
};

TEST_F(DataFolderEnterTest, OnlyAFolderWithTheGamesDataCounts) {
  EXPECT_TRUE(HoldsGameData(Folder("game", true)));
  EXPECT_FALSE(HoldsGameData(Folder("empty", false)));  // someone's own data/
  EXPECT_FALSE(HoldsGameData(dir_.Path() + "/nothing"));
  std::string odd = Folder("odd", false);
  // A directory bearing the language file's name must not pass for the file.
  std::filesystem::create_directories(odd + "/data/languages/ENGLISH.lang");
  EXPECT_FALSE(HoldsGameData(odd));
}

TEST_F(DataFolderEnterTest, TheFirstFolderWithTheDataBecomesTheWorkingFolder) {
  const std::string empty = Folder("home", false);
  const std::string first = Folder("installed", true);
  const std::string second = Folder("build", true);
  // Both later folders qualify, so this also shows that order decides.
  ASSERT_TRUE(EnterDataFolder({empty, first, second}));
  EXPECT_EQ(std::filesystem::current_path(), first);
  EXPECT_TRUE(log_.Contains("Game data: " + first + "/data"));
  EXPECT_FALSE(log_.Contains("(ERROR)"));
}

TEST_F(DataFolderEnterTest, WithoutTheDataAnErrorBoxNamesEveryFolderTried) {
  const std::string empty = Folder("home", false);
  // A failed search must leave the working folder as it was.
  const std::string before = std::filesystem::current_path();
  EXPECT_FALSE(EnterDataFolder({empty, dir_.Path() + "/bin", "/nonexistent"}));
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_TRUE(log_.Contains("(ERROR) Error: The game's data could not be found. These folders were tried:\n" +
                            empty + "/data\n" + dir_.Path() + "/bin/data\n/nonexistent/data"))
      << (log_.Lines().empty() ? "" : log_.Lines().back());
}

}  // namespace
