/*
 * Keeps the player's settings in plain globals and moves them to and from a ProfileData, the form
 * that is checked on reading and written to disk. Loading chooses the folder, reads and parses the
 * bytes, then fills the globals; saving runs the other way. One lock guards the folder, the held
 * flag and the write to disk, but not the globals.
 */
#include "game/PlayerProfile.h"

#include <algorithm>
#include <mutex>

#include "engine/audio/SoundManager.h"
#include "engine/kernel/ErrorBox.h"
#include "engine/util/Log.h"
#include "game/PlayerFile.h"
#include "game/PlayerFolder.h"

uint8_t g_MusicOn = 1;
uint8_t g_SoundOn = 1;
int32_t g_HelpersOff = 0;
int32_t g_LevelUnlocked[kProfileLevels] = {1};
int32_t g_LevelStars[kProfileLevels] = {};

namespace {

constexpr const char* kProfileName = "profile.cfg";

struct ProfileFile {
  // One save at a time: saves come from the main thread and from the state worker, and they
  // share the temporary file.
  std::mutex lock;
  PlayerFolder folder;
  // The file could not be read (no access, a disk error): it may hold the player's progress, so
  // nothing is saved over it until the next start.
  bool held = false;
};

ProfileFile& File() {
  static ProfileFile file;
  return file;
}

ProfileData FromGlobals() {
  ProfileData profile;
  profile.musicOn = g_MusicOn != 0;
  profile.soundOn = g_SoundOn != 0;
  // Only values the reader takes back are written.
  profile.helpersOff = g_HelpersOff != 0 ? 1 : 0;
  for (int k = 0; k < kProfileLevels; ++k) {
    profile.unlocked[k] = g_LevelUnlocked[k] != 0 ? 1 : 0;
    // A rating of 5 is written as 3 and one of -1 as 0. Written as it stood, a single such value
    // would make ReadProfileData refuse the whole file at the next load.
    profile.stars[k] = std::clamp(g_LevelStars[k], 0, kProfileMaxStars);
  }
  return profile;
}

void ToGlobals(const ProfileData& profile) {
  g_MusicOn = profile.musicOn ? 1 : 0;
  g_SoundOn = profile.soundOn ? 1 : 0;
  g_HelpersOff = profile.helpersOff;
  // Copied without a check: the callers pass only a profile that ReadProfileData accepted or the
  // start values.
  std::copy(profile.unlocked.begin(), profile.unlocked.end(), g_LevelUnlocked);
  std::copy(profile.stars.begin(), profile.stars.end(), g_LevelStars);
}

void ApplySoundSwitches() {
  Ostrel::SoundManager* sound = Ostrel::SoundManager::GetInstance();
  sound->SetMusicMuted(g_MusicOn == 0);
  sound->SetSoundMuted(g_SoundOn == 0);
}

}  // namespace

void LoadPlayerConfig() {
  ProfileFile& file = File();
  std::string path;
  {
    // The guard ends with this block because the Missing case calls SavePlayerConfig, which takes
    // the same non-recursive mutex; holding it until then would deadlock.
    std::lock_guard<std::mutex> guard(file.lock);
    file.folder = PlayerFolder::Choose("data", OwnDataFolder());
    file.held = false;
    path = file.folder.ReadPath(kProfileName);
  }
  std::vector<uint8_t> bytes;
  std::string problem;
  switch (ReadPlayerFile(path, kProfileFileSize, bytes, problem)) {
    case PlayerFileRead::Missing:
      SavePlayerConfig();
      return;
    case PlayerFileRead::Unreadable:
      Ostrel::Log(1, "ERROR WHILE READING PLAYER CONFIG: %s: %s", path.c_str(), problem.c_str());
      Ostrel::Log(1, "Play goes on with a fresh profile; %s is not saved over until the next start.",
                  path.c_str());
      Ostrel::ShowErrorBox(L"ERROR LOADING PLAYER CONFIG!");
      {
        std::lock_guard<std::mutex> guard(file.lock);
        // Set before the globals are reset, so a save from another thread cannot put the start
        // values over the unread file.
        file.held = true;
      }
      ToGlobals(ProfileData{});
      ApplySoundSwitches();
      return;
    case PlayerFileRead::NotAFile:
      // Shares the damaged-file path below the switch, as does a file that was read but did not
      // parse.
      break;
    case PlayerFileRead::Read:
      if (std::optional<ProfileData> profile = ReadProfileData(bytes, problem)) {
        ToGlobals(*profile);
        ApplySoundSwitches();
        return;
      }
      break;
  }
  Ostrel::Log(1, "ERROR WHILE READING PLAYER CONFIG: %s: %s", path.c_str(), problem.c_str());
  Ostrel::ShowErrorBox(L"ERROR LOADING PLAYER CONFIG!");
  KeepDamagedPlayerFile(path);
  ToGlobals(ProfileData{});
  ApplySoundSwitches();
}

bool SavePlayerConfig() {
  ProfileFile& file = File();
  std::lock_guard<std::mutex> guard(file.lock);
  // Tested under the lock, so a load cannot raise the flag between this test and the write.
  if (file.held) return false;
  std::vector<uint8_t> bytes = WriteProfileData(FromGlobals());
  return WritePlayerFile(file.folder.SavePath(kProfileName), bytes);
}

void SetMusicMuted(int muted) {
  // The global holds the opposite of the argument: muted 0 stores 1, any other value stores 0.
  g_MusicOn = muted == 0 ? 1 : 0;
  Ostrel::SoundManager::GetInstance()->SetMusicMuted(g_MusicOn == 0);
  SavePlayerConfig();
}

void SetSoundMuted(int muted) {
  g_SoundOn = muted == 0 ? 1 : 0;
  Ostrel::SoundManager::GetInstance()->SetSoundMuted(muted != 0);
  SavePlayerConfig();
}

void SetHelpersOff(int off) {
  g_HelpersOff = off != 0 ? 1 : 0;
  SavePlayerConfig();
}

void ResetPlayerConfig() {
  ToGlobals(ProfileData{});
  ForgetPlayerFileFailures();
  ProfileFile& file = File();
  std::lock_guard<std::mutex> guard(file.lock);
  file.folder = PlayerFolder();
  file.held = false;
}
