/*
 * Checks how the player's switches, unlocked levels and star ratings travel between global
 * variables and a 396-byte file. A test sets the globals or writes raw bytes, runs a save or a
 * load, then compares globals, file, sound manager and log. The globals and the sound manager
 * outlive a test, so the fixture puts them back; a reset between save and load shows that values
 * really came from disk. A refused file is moved aside to a second path and the start values take
 * over.
 */
#include "game/PlayerProfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/SoundManager.h"
#include "support/ByteBuilder.h"
#include "support/LogCapture.h"
#include "tests/game/PlayerFileFixture.h"

using Testing::ByteBuilder;
using Testing::FileBytes;
using Testing::FileExists;

namespace {

constexpr const char* kProfile = "data/profile.cfg";
// A load that refuses the profile moves it to this path, so its bytes survive the next save.
constexpr const char* kKept = "data/profile.cfg.bad";

// The 396 bytes of a profile: the three switches, then the unlock and star tables.
std::vector<uint8_t> ProfileBytes(int32_t musicOff, int32_t soundOff, int32_t hintsOff,
                                  const std::vector<int32_t>& unlocked, const std::vector<int32_t>& stars) {
  // A short list is padded with zeros to kProfileLevels entries, so {1} unlocks the first level
  // alone. The length is 12 + 48 * 4 + 48 * 4 = 396.
  ByteBuilder b;
  b.I32(musicOff).I32(soundOff).I32(hintsOff);
  for (int k = 0; k < kProfileLevels; ++k) b.I32(k < static_cast<int>(unlocked.size()) ? unlocked[k] : 0);
  for (int k = 0; k < kProfileLevels; ++k) b.I32(k < static_cast<int>(stars.size()) ? stars[k] : 0);
  return b.Bytes();
}

// Reads four bytes, lowest first: 2C 01 00 00 gives 300. The top byte is made unsigned before its
// shift by 24, because 0x80 or more would not fit an int there. The caller must keep offset + 3
// inside the vector.
int32_t I32At(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

void ExpectStartValues() {
  EXPECT_EQ(g_MusicOn, 1);
  EXPECT_EQ(g_SoundOn, 1);
  EXPECT_EQ(g_HelpersOff, 0);
  EXPECT_EQ(g_LevelUnlocked[0], 1);
  for (int k = 1; k < kProfileLevels; ++k) EXPECT_EQ(g_LevelUnlocked[k], 0) << k;
  for (int k = 0; k < kProfileLevels; ++k) EXPECT_EQ(g_LevelStars[k], 0) << k;
}

class PlayerProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("data");
    ResetPlayerConfig();
  }
  void TearDown() override {
    ResetPlayerConfig();
    // The sound manager is one shared instance, so a mute left on here would reach the next test.
    Ostrel::SoundManager::GetInstance()->SetMusicMuted(false);
    Ostrel::SoundManager::GetInstance()->SetSoundMuted(false);
  }

  Testing::ScratchDir dir_;
  Testing::LogCapture log_;
};

}  // namespace

TEST_F(PlayerProfileTest, FirstStartWritesTheStartValues) {
  LoadPlayerConfig();
  ExpectStartValues();
  std::vector<uint8_t> bytes = FileBytes(kProfile);
  ASSERT_EQ(bytes.size(), 396u);
  // Byte 12 is the low byte of the first unlock entry, right after three 4-byte switches. The file
  // stores music and sound as "off" flags, so both being on gives 0.
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], i == 12 ? 1 : 0) << "byte " << i;
  EXPECT_FALSE(FileExists("data/profile.cfg.tmp"));
  // A missing profile is a normal first start and logs nothing.
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PlayerProfileTest, RoundTripKeepsEveryFieldAtItsOffset) {
  g_MusicOn = 0;
  g_SoundOn = 0;
  g_HelpersOff = 1;
  for (int k = 0; k < 7; ++k) g_LevelUnlocked[k] = 1;
  g_LevelUnlocked[47] = 1;
  g_LevelStars[0] = 3;
  g_LevelStars[5] = 1;
  g_LevelStars[47] = 2;
  ASSERT_TRUE(SavePlayerConfig());

  std::vector<uint8_t> bytes = FileBytes(kProfile);
  ASSERT_EQ(bytes.size(), 396u);
  EXPECT_EQ(I32At(bytes, 0), 1);  // music off
  EXPECT_EQ(I32At(bytes, 4), 1);  // sound off
  EXPECT_EQ(I32At(bytes, 8), 1);  // hints off
  EXPECT_EQ(I32At(bytes, 12 + 6 * 4), 1);
  EXPECT_EQ(I32At(bytes, 12 + 7 * 4), 0);
  // 12 + 47 * 4 = 200 is the last unlock entry, so the star table begins at 204; its own last
  // entry, at 392, ends the file at 396.
  EXPECT_EQ(I32At(bytes, 12 + 47 * 4), 1);
  EXPECT_EQ(I32At(bytes, 204), 3);
  EXPECT_EQ(I32At(bytes, 204 + 5 * 4), 1);
  EXPECT_EQ(I32At(bytes, 204 + 47 * 4), 2);

  ResetPlayerConfig();
  LoadPlayerConfig();
  EXPECT_EQ(g_MusicOn, 0);
  EXPECT_EQ(g_SoundOn, 0);
  EXPECT_EQ(g_HelpersOff, 1);
  for (int k = 0; k < kProfileLevels; ++k) EXPECT_EQ(g_LevelUnlocked[k], k < 7 || k == 47 ? 1 : 0) << k;
  EXPECT_EQ(g_LevelStars[0], 3);
  EXPECT_EQ(g_LevelStars[5], 1);
  EXPECT_EQ(g_LevelStars[47], 2);
  EXPECT_EQ(FileBytes(kProfile), bytes);  // loading wrote nothing back
}

TEST_F(PlayerProfileTest, UnlockingALevelTwiceChangesNothingInTheFile) {
  LoadPlayerConfig();
  g_LevelUnlocked[1] = 1;
  ASSERT_TRUE(SavePlayerConfig());
  std::vector<uint8_t> once = FileBytes(kProfile);
  EXPECT_EQ(I32At(once, 16), 1);
  g_LevelUnlocked[1] = 1;
  ASSERT_TRUE(SavePlayerConfig());
  EXPECT_EQ(FileBytes(kProfile), once);
}

TEST_F(PlayerProfileTest, EachSwitchIsAppliedAndSaved) {
  LoadPlayerConfig();
  Ostrel::SoundManager* sound = Ostrel::SoundManager::GetInstance();

  SetMusicMuted(1);
  EXPECT_EQ(g_MusicOn, 0);
  EXPECT_TRUE(sound->IsMusicMuted());
  EXPECT_EQ(I32At(FileBytes(kProfile), 0), 1);

  SetSoundMuted(1);
  EXPECT_EQ(g_SoundOn, 0);
  EXPECT_TRUE(sound->IsSoundMuted());
  EXPECT_EQ(I32At(FileBytes(kProfile), 4), 1);

  SetHelpersOff(1);
  EXPECT_EQ(g_HelpersOff, 1);
  EXPECT_EQ(I32At(FileBytes(kProfile), 8), 1);

  // The next start reads them back.
  ResetPlayerConfig();
  // Unmuted by hand, so the mute checked below can come from the load alone.
  sound->SetMusicMuted(false);
  sound->SetSoundMuted(false);
  LoadPlayerConfig();
  EXPECT_EQ(g_MusicOn, 0);
  EXPECT_EQ(g_SoundOn, 0);
  EXPECT_EQ(g_HelpersOff, 1);
  EXPECT_TRUE(sound->IsMusicMuted());
  EXPECT_TRUE(sound->IsSoundMuted());

  SetMusicMuted(0);
  SetSoundMuted(0);
  SetHelpersOff(0);
  EXPECT_FALSE(sound->IsMusicMuted());
  EXPECT_FALSE(sound->IsSoundMuted());
  EXPECT_EQ(FileBytes(kProfile), ProfileBytes(0, 0, 0, {1}, {}));
}

// Saving pulls values into the range that loading accepts: here 5 and 9 become 1, 7 becomes 3 and
// -2 becomes 0. Written as they are, they would make the next load refuse the whole profile.
TEST_F(PlayerProfileTest, ValuesTheReaderWouldRefuseAreNeverWritten) {
  g_HelpersOff = 5;
  g_LevelUnlocked[3] = 9;
  g_LevelStars[2] = 7;
  g_LevelStars[4] = -2;
  ASSERT_TRUE(SavePlayerConfig());
  ResetPlayerConfig();
  LoadPlayerConfig();
  EXPECT_EQ(g_HelpersOff, 1);
  EXPECT_EQ(g_LevelUnlocked[3], 1);
  EXPECT_EQ(g_LevelStars[2], 3);
  EXPECT_EQ(g_LevelStars[4], 0);
  EXPECT_FALSE(log_.Contains("ERROR"));
}

TEST_F(PlayerProfileTest, DamagedShortOversizedOrForeignFilesGiveTheStartValuesAndAreKept) {
  // A valid profile, so a case made from it by with() or cut() is wrong in one respect alone.
  std::vector<uint8_t> good = ProfileBytes(0, 0, 0, {1, 1}, {2});
  auto with = [&](size_t offset, int32_t value) {
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i)
      bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
  };
  auto cut = [&](size_t size) {
    std::vector<uint8_t> bytes = good;
    bytes.resize(size);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"two switches only", cut(8)},
      {"cut inside the unlock table", cut(100)},
      {"one byte short", cut(395)},
      {"one byte too many",
       [&] {
         auto b = good;
         b.push_back(0);
         return b;
       }()},
      {"oversized", std::vector<uint8_t>(1 << 20, 0)},
      {"music switch 2", with(0, 2)},
      {"sound switch -1", with(4, -1)},
      {"hints switch 0x7fffffff", with(8, 0x7fffffff)},
      {"unlock entry 7", with(12 + 10 * 4, 7)},
      {"star rating 4", with(204, 4)},
      {"star rating -1", with(204 + 47 * 4, -1)},
      {"foreign",
       [] {
         // Padded to the right length, so it is refused for its values and not for its size.
         std::vector<uint8_t> b = ByteBuilder().Text("OPAK").I32(1).Bytes();
         b.resize(396, 0x41);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed so that the copy kept in the previous round can't pass for this one's.
    std::filesystem::remove(kKept);
    log_.Clear();
    // Spoils the state first: the load has to put the start values back and unmute the music, not
    // just leave things as they were.
    Ostrel::SoundManager::GetInstance()->SetMusicMuted(true);
    g_MusicOn = 0;
    g_LevelStars[3] = 2;
    g_LevelUnlocked[9] = 1;
    dir_.Write(kProfile, c.bytes);

    LoadPlayerConfig();

    ExpectStartValues();
    EXPECT_FALSE(Ostrel::SoundManager::GetInstance()->IsMusicMuted());
    EXPECT_TRUE(log_.Contains("(ERROR) ERROR WHILE READING PLAYER CONFIG: data/profile.cfg"));
    EXPECT_TRUE(log_.Contains("Error: ERROR LOADING PLAYER CONFIG!"));  // the error box
    EXPECT_EQ(FileBytes(kKept), c.bytes);
    EXPECT_FALSE(FileExists(kProfile));  // loading wrote nothing back

    // The next save writes a whole profile and leaves the kept copy alone.
    ASSERT_TRUE(SavePlayerConfig());
    EXPECT_EQ(FileBytes(kProfile), ProfileBytes(0, 0, 0, {1}, {}));
    EXPECT_EQ(FileBytes(kKept), c.bytes);
  }
}

TEST_F(PlayerProfileTest, AProfileThatIsAFolderIsMovedAsideLikeADamagedFile) {
  // Moving the folder aside frees the name, so the save below can create a regular file there.
  std::filesystem::create_directory(kProfile);
  g_LevelStars[0] = 3;
  LoadPlayerConfig();
  ExpectStartValues();
  EXPECT_TRUE(log_.Contains("ERROR WHILE READING PLAYER CONFIG"));
  EXPECT_TRUE(std::filesystem::is_directory(kKept));
  EXPECT_TRUE(SavePlayerConfig());
  EXPECT_EQ(FileBytes(kProfile).size(), 396u);
}
