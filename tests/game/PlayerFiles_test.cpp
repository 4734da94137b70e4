// Both player files together: a process killed in the middle of its saves, a data folder that
// cannot be written, and files that cannot be read for the moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "game/HighscoreFile.h"
#include "game/HighscoreTable.h"
#include "game/PlayerFile.h"
#include "game/PlayerFolder.h"
#include "game/PlayerProfile.h"
#include "support/LogCapture.h"
#include "tests/game/PlayerFileFixture.h"

using Testing::FileBytes;
using Testing::FileExists;

extern char** environ;

namespace {

constexpr const char* kLoopVariable = "PD_SAVE_LOOP_FD";

// The two profiles the saving child writes in turn.
ProfileData ProfileA() { return ProfileData{}; }
ProfileData ProfileB() {
  ProfileData b;
  b.musicOn = false;
  b.helpersOff = 1;
  b.unlocked.fill(1);
  b.stars.fill(3);
  return b;
}

void SetGlobals(const ProfileData& p) {
  g_MusicOn = p.musicOn;
  g_SoundOn = p.soundOn;
  g_HelpersOff = p.helpersOff;
  for (int k = 0; k < kProfileLevels; ++k) {
    g_LevelUnlocked[k] = p.unlocked[k];
    g_LevelStars[k] = p.stars[k];
  }
}

// In the child started by the kill test (this test binary again, with the variable set): save
// both files in a loop, one byte on the pipe after each pair, until killed.
class SaveLoop : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* fd = std::getenv(kLoopVariable);
    if (!fd) return;
    int out = std::atoi(fd);
    HighscoreTable* table = HighscoreTable::GetInstance();
    table->Load();
    for (int32_t i = 0;; ++i) {
      SetGlobals(i % 2 ? ProfileB() : ProfileA());
      SavePlayerConfig();
      table->Insert(0, "run" + std::to_string(i), i);
      char tick = 1;
      if (::write(out, &tick, 1) != 1) std::_Exit(3);
    }
  }
};

[[maybe_unused]] ::testing::Environment* const kSaveLoop = ::testing::AddGlobalTestEnvironment(new SaveLoop);

class PlayerFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("data");
    ResetPlayerConfig();
    HighscoreTable::DestroyInstance();
  }
  void TearDown() override {
    ResetPlayerConfig();
    HighscoreTable::DestroyInstance();
  }

  Testing::ScratchDir dir_;
};

// Starts this binary as the saving child; its pipe end is returned in readEnd.
pid_t StartSaver(int& readEnd) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  std::string variable = std::string(kLoopVariable) + "=" + std::to_string(fds[1]);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(variable.data());
  env.push_back(nullptr);
  std::string filter = "--gtest_filter=PlayerFilesTest.AKilledSaveLeavesEachFileOldOrNew";
  char self[] = "/proc/self/exe";
  char* argv[] = {self, filter.data(), nullptr};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execve(self, argv, env.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  readEnd = fds[0];
  return pid;
}

}  // namespace

TEST_F(PlayerFilesTest, AKilledSaveLeavesEachFileOldOrNew) {
  const std::vector<uint8_t> a = WriteProfileData(ProfileA());
  const std::vector<uint8_t> b = WriteProfileData(ProfileB());
  ASSERT_TRUE(SavePlayerConfig());
  HighscoreTable::GetInstance()->Load();

  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    int pipe = -1;
    pid_t child = StartSaver(pipe);
    ASSERT_GT(child, 0);
    // Let the child get well into its loop, then kill it wherever it is.
    int wanted = 5 + 13 * round;
    char tick;
    int got = 0;
    while (got < wanted && ::read(pipe, &tick, 1) == 1) ++got;
    if (round % 2) ::usleep(static_cast<useconds_t>(100 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe);
    ASSERT_EQ(got, wanted) << "the saving child ended early";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    std::vector<uint8_t> profile = FileBytes("data/profile.cfg");
    EXPECT_TRUE(profile == a || profile == b) << "a torn profile of " << profile.size() << " bytes";
    std::string problem;
    std::optional<std::vector<HighscoreEntry>> rows = ReadHighscores(FileBytes("data/HISCORES.BIN"), problem);
    ASSERT_TRUE(rows) << problem;
    // The child's last whole save put its newest run first, with the earlier runs below it.
    int32_t newest = (*rows)[0].score;
    EXPECT_GE(newest, wanted - 1);
    for (int j = 0; j < 10 && newest - j >= 0; ++j) EXPECT_EQ((*rows)[j].score, newest - j);
  }

  Testing::LogCapture log;
  LoadPlayerConfig();
  HighscoreTable::GetInstance()->Load();
  EXPECT_FALSE(log.Contains("(ERROR)"));
  EXPECT_FALSE(FileExists("data/profile.cfg.bad"));
  EXPECT_FALSE(FileExists("data/HISCORES.BIN.bad"));
}

// With no home folder to fall back on, the files stay in the read-only data folder.
TEST_F(PlayerFilesTest, AReadOnlyDataFolderIsLoggedOnceAndPlayGoesOn) {
  Testing::EnvVar data("XDG_DATA_HOME", std::nullopt);
  Testing::EnvVar home("HOME", std::nullopt);
  ASSERT_TRUE(SavePlayerConfig());  // a profile, but no high-score table
  const std::vector<uint8_t> profile = FileBytes("data/profile.cfg");
  Testing::LogCapture log;
  {
    Testing::ReadOnlyFolder readOnly("data");
    if (!readOnly.Holds()) GTEST_SKIP() << "data/ stays writable here";

    LoadPlayerConfig();
    HighscoreTable* table = HighscoreTable::GetInstance();
    table->Load();  // the missing table cannot be written: the default table stays in memory
    EXPECT_EQ(table->GetEntries(), DefaultHighscores());

    SetHelpersOff(1);
    SetMusicMuted(1);
    g_LevelUnlocked[4] = 1;
    EXPECT_FALSE(SavePlayerConfig());
    table->Insert(table->FindRank(700), "Ada", 700);
    EXPECT_FALSE(table->Save());

    // The session keeps every change.
    EXPECT_EQ(g_HelpersOff, 1);
    EXPECT_EQ(g_MusicOn, 0);
    EXPECT_EQ(g_LevelUnlocked[4], 1);
    EXPECT_EQ(table->GetEntries()[0], (HighscoreEntry{"Ada", 700, 0}));
  }
  int failures = 0;
  for (const std::string& line : log.Lines()) failures += line.find("Cannot save") != std::string::npos;
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(log.Contains("Cannot save data/"));
  EXPECT_TRUE(log.Contains(
      "The data folder data/ cannot be written (Permission denied) and there is no home folder"));
  EXPECT_EQ(FileBytes("data/profile.cfg"), profile);
  EXPECT_FALSE(FileExists("data/HISCORES.BIN"));
  EXPECT_FALSE(FileExists("data/profile.cfg.tmp"));
  EXPECT_FALSE(FileExists("data/HISCORES.BIN.tmp"));

  // Once the folder can be written again, the next save goes through.
  log.Clear();
  EXPECT_TRUE(SavePlayerConfig());
  EXPECT_TRUE(HighscoreTable::GetInstance()->Save());
  EXPECT_FALSE(log.Contains("(ERROR)"));
  ResetPlayerConfig();
  LoadPlayerConfig();
  EXPECT_EQ(g_HelpersOff, 1);
}

TEST_F(PlayerFilesTest, DamagedFilesInAReadOnlyFolderStayAsTheyAre) {
  Testing::EnvVar data("XDG_DATA_HOME", std::nullopt);
  Testing::EnvVar home("HOME", std::nullopt);
  const std::vector<uint8_t> profile(100, 0x5A);
  const std::vector<uint8_t> table = {0xFF, 0xFF, 0xFF, 0x7F, 'x'};
  dir_.Write("data/profile.cfg", profile);
  dir_.Write("data/HISCORES.BIN", table);
  g_LevelStars[2] = 3;
  Testing::LogCapture log;
  {
    Testing::ReadOnlyFolder readOnly("data");
    if (!readOnly.Holds()) GTEST_SKIP() << "data/ stays writable here";
    LoadPlayerConfig();
    HighscoreTable::GetInstance()->Load();  // returns: one failed save of the fresh table, no retry
    EXPECT_EQ(g_LevelStars[2], 0);
    EXPECT_EQ(HighscoreTable::GetInstance()->GetEntries(), DefaultHighscores());
    EXPECT_FALSE(SavePlayerConfig());
  }
  EXPECT_TRUE(log.Contains("ERROR WHILE READING PLAYER CONFIG"));
  EXPECT_TRUE(log.Contains("could not be kept as data/profile.cfg.bad"));
  EXPECT_TRUE(log.Contains("could not be kept as data/HISCORES.BIN.bad"));
  EXPECT_EQ(FileBytes("data/profile.cfg"), profile);
  EXPECT_EQ(FileBytes("data/HISCORES.BIN"), table);
}

// An installed game: data/ cannot be written, so the files live in the player's own folder,
// are read there first, and the progress outlasts the run.
TEST_F(PlayerFilesTest, AReadOnlyDataFolderKeepsTheFilesInThePlayersOwnFolder) {
  const std::string own = dir_.Path() + "/share";
  const std::string files = own + "/plonkety-dobs";
  Testing::EnvVar data("XDG_DATA_HOME", own);
  // A profile from before the folder became read-only: level 3 open.
  g_LevelUnlocked[2] = 1;
  ASSERT_TRUE(SavePlayerConfig());
  const std::vector<uint8_t> old = FileBytes("data/profile.cfg");
  ResetPlayerConfig();
  Testing::LogCapture log;
  {
    Testing::ReadOnlyFolder readOnly("data");
    if (!readOnly.Holds()) GTEST_SKIP() << "data/ stays writable here";

    LoadPlayerConfig();
    EXPECT_EQ(g_LevelUnlocked[2], 1);  // read from data/ while the own folder has none
    HighscoreTable::GetInstance()->Load();
    g_LevelUnlocked[5] = 1;
    EXPECT_TRUE(SavePlayerConfig());
    HighscoreTable::GetInstance()->Insert(0, "Ada", 700);

    // The next start, data/ still read-only: the own copies are read.
    ResetPlayerConfig();
    HighscoreTable::DestroyInstance();
    LoadPlayerConfig();
    HighscoreTable::GetInstance()->Load();
    EXPECT_EQ(g_LevelUnlocked[2], 1);
    EXPECT_EQ(g_LevelUnlocked[5], 1);
    EXPECT_EQ(HighscoreTable::GetInstance()->GetEntries()[0], (HighscoreEntry{"Ada", 700, 0}));
  }
  EXPECT_EQ(FileBytes("data/profile.cfg"), old);
  EXPECT_FALSE(FileExists("data/HISCORES.BIN"));
  EXPECT_EQ(FileBytes(files + "/profile.cfg").size(), 396u);
  EXPECT_TRUE(FileExists(files + "/HISCORES.BIN"));
  EXPECT_FALSE(FileExists(files + "/profile.cfg.tmp"));
  EXPECT_FALSE(log.Contains("(ERROR)")) << log.Lines().front();
  EXPECT_TRUE(log.Contains(
      "The data folder data/ cannot be written (Permission denied); the player's files are kept in " + files +
      "/."));
}

TEST(PlayerFolderTest, TheOwnFolderComesFromTheDataHomeOrTheHomeFolder) {
  struct Case {
    std::optional<std::string> dataHome, home;
    std::string folder;
  };
  const Case cases[] = {
      {"/x/data", "/h", "/x/data/plonkety-dobs"},
      {std::nullopt, "/h", "/h/.local/share/plonkety-dobs"},
      {"", "/h", "/h/.local/share/plonkety-dobs"},
      {"relative/data", "/h", "/h/.local/share/plonkety-dobs"},  // the base must be absolute
      {"/x/data", std::nullopt, "/x/data/plonkety-dobs"},
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataHome.value_or("(unset)") + " " + c.home.value_or("(unset)"));
    Testing::EnvVar data("XDG_DATA_HOME", c.dataHome);
    Testing::EnvVar home("HOME", c.home);
    EXPECT_EQ(OwnDataFolder(), c.folder);
  }
}

// An error of the moment (no access, no free file) says nothing about the file: it is neither
// moved aside nor saved over, play goes on with the start values, and the next start has the
// progress back.
TEST_F(PlayerFilesTest, AFileThatCannotBeReadNowIsKeptAndNotSavedOver) {
  Testing::EnvVar data("XDG_DATA_HOME", dir_.Path() + "/share");
  g_LevelUnlocked[7] = 1;
  g_LevelStars[7] = 2;
  ASSERT_TRUE(SavePlayerConfig());
  HighscoreTable::GetInstance()->Load();
  HighscoreTable::GetInstance()->Insert(0, "Ada", 700);
  HighscoreTable::DestroyInstance();
  const std::vector<uint8_t> profile = FileBytes("data/profile.cfg");
  const std::vector<uint8_t> table = FileBytes("data/HISCORES.BIN");

  for (const char* cause : {"Permission denied", "Too many open files"}) {
    SCOPED_TRACE(cause);
    ResetPlayerConfig();
    HighscoreTable::DestroyInstance();
    Testing::LogCapture log;
    bool held = true;
    {
      std::optional<Testing::LockedFile> lockedProfile, lockedTable;
      std::optional<Testing::NoFreeFiles> noFiles;
      if (std::string(cause) == "Permission denied") {
        lockedProfile.emplace("data/profile.cfg");
        lockedTable.emplace("data/HISCORES.BIN");
        held = lockedProfile->Holds();
      } else {
        noFiles.emplace();
      }
      if (held) {
        LoadPlayerConfig();
        HighscoreTable::GetInstance()->Load();
      }
    }
    if (!held) GTEST_SKIP() << "the files stay readable here";

    EXPECT_EQ(g_LevelUnlocked[7], 0);
    EXPECT_EQ(HighscoreTable::GetInstance()->GetEntries(), DefaultHighscores());
    EXPECT_TRUE(log.Contains("ERROR WHILE READING PLAYER CONFIG: data/profile.cfg: cannot open it: " +
                             std::string(cause)));
    EXPECT_TRUE(log.Contains(
        "Play goes on with a fresh profile; data/profile.cfg is not saved over until the next start."));
    EXPECT_TRUE(log.Contains("Unable to read the high-score table data/HISCORES.BIN: cannot open it: " +
                             std::string(cause)));
    EXPECT_TRUE(log.Contains("Error: ERROR LOADING PLAYER CONFIG!"));  // the error box
    EXPECT_FALSE(log.Contains(".bad"));

    // The level start's save, a change of a switch and a new row leave both files as they are.
    EXPECT_FALSE(SavePlayerConfig());
    SetHelpersOff(1);
    HighscoreTable::GetInstance()->Insert(0, "Bob", 900);
    EXPECT_EQ(HighscoreTable::GetInstance()->GetEntries()[0].name, "Bob");
    EXPECT_EQ(FileBytes("data/profile.cfg"), profile);
    EXPECT_EQ(FileBytes("data/HISCORES.BIN"), table);
    EXPECT_FALSE(FileExists("data/profile.cfg.bad"));
    EXPECT_FALSE(FileExists("data/HISCORES.BIN.bad"));
    EXPECT_FALSE(FileExists(dir_.Path() + "/share/plonkety-dobs"));

    // The next start reads the progress.
    ResetPlayerConfig();
    HighscoreTable::DestroyInstance();
    LoadPlayerConfig();
    HighscoreTable::GetInstance()->Load();
    EXPECT_EQ(g_LevelUnlocked[7], 1);
    EXPECT_EQ(g_LevelStars[7], 2);
    EXPECT_EQ(HighscoreTable::GetInstance()->GetEntries()[0], (HighscoreEntry{"Ada", 700, 0}));
  }
}
