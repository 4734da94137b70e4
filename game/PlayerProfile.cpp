/*
 * Carries the profile between the globals, which are the working copy, and its file. Loading
 * checks the whole file before it touches a global, then passes the sound switches on to the sound
 * manager. Each setter changes one global and then saves the entire profile.
 */
#include "game/PlayerProfile.h"

#include <algorithm>
#include <mutex>

#include "engine/audio/SoundManager.h"
#include "engine/kernel/ErrorBox.h"
#include "engine/util/Log.h"
#include "game/PlayerFile.h"

// These match a default ProfileData, so a first start without a file writes the profile of a new
// player.
uint8_t g_MusicOn = 1;
uint8_t g_SoundOn = 1;
int32_t g_HelpersOff = 0;
int32_t g_LevelUnlocked[kProfileLevels] = {1};
int32_t g_LevelStars[kProfileLevels] = {};

namespace {

constexpr const char* kProfilePath = "data/profile.cfg";

// One save at a time: saves come from the main thread and from the state worker, and they share
// the temporary file.
std::mutex& SaveLock() {
  static std::mutex lock;
  return lock;
}

ProfileData FromGlobals() {
  ProfileData profile;
  profile.musicOn = g_MusicOn != 0;
  profile.soundOn = g_SoundOn != 0;
  // Only values the reader takes back are written.
  profile.helpersOff = g_HelpersOff != 0 ? 1 : 0;
  for (int k = 0; k < kProfileLevels; ++k) {
    profile.unlocked[k] = g_LevelUnlocked[k] != 0 ? 1 : 0;
    // A rating of 5 is saved as 3 and -1 as 0; a single value out of range would make the next
    // load reject the whole profile.
    profile.stars[k] = std::clamp(g_LevelStars[k], 0, kProfileMaxStars);
  }
  return profile;
}

void ToGlobals(const ProfileData& profile) {
  g_MusicOn = profile.musicOn ? 1 : 0;
  g_SoundOn = profile.soundOn ? 1 : 0;
  g_HelpersOff = profile.helpersOff;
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
  std::vector<uint8_t> bytes;
  std::string problem;
  switch (ReadPlayerFile(kProfilePath, kProfileFileSize, bytes, problem)) {
    case PlayerFileRead::Missing:
      SavePlayerConfig();
      return;
    case PlayerFileRead::Unreadable:
      break;
    case PlayerFileRead::Read:
      if (std::optional<ProfileData> profile = ReadProfileData(bytes, problem)) {
        ToGlobals(*profile);
        ApplySoundSwitches();
        return;
      }
      break;
  }
  // Reached by both an unreadable file and rejected contents; problem holds the reason from
  // whichever call failed.
  Ostrel::Log(1, "ERROR WHILE READING PLAYER CONFIG: %s: %s", kProfilePath, problem.c_str());
  Ostrel::ShowErrorBox(L"ERROR LOADING PLAYER CONFIG!");
  // Must come before any later save, which would rename its new file over the damaged one.
  KeepDamagedPlayerFile(kProfilePath);
  ToGlobals(ProfileData{});
  ApplySoundSwitches();
}

bool SavePlayerConfig() {
  // Held from copying the globals until the write ends, so an older copy cannot land on top of a
  // newer one.
  std::lock_guard<std::mutex> guard(SaveLock());
  std::vector<uint8_t> bytes = WriteProfileData(FromGlobals());
  return WritePlayerFile(kProfilePath, bytes);
}

void SetMusicMuted(int muted) {
  // The global has the opposite sense of the argument: 0 stores 1, any other value stores 0.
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

// Leaves the file and the sound manager as they are.
void ResetPlayerConfig() {
  ToGlobals(ProfileData{});
  ForgetPlayerFileFailures();
}
