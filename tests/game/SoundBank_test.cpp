/*
 * Exercises a sound bank that maps integer ids to names, loads a sound on first request, keeps it,
 * and hands it back on release. Tests on the first fixture replace the bank's loader with a
 * counting one, so its load and unload lists show what the bank did. Tests on the second fixture
 * play generated wav files through the real sound manager. The bank is a single shared instance,
 * so both fixtures destroy it in teardown, before the loader or manager that its sounds came from.
 */
#include "game/SoundBank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/resources/ResourceManager.h"
#include "support/AudioFixtures.h"
#include "support/ScratchDir.h"

using Ostrel::Sound;

namespace {

// Counts the bank's loads and unloads; loaded sounds live on the heap until unloaded, so a
// sound used after its release shows up under the address sanitizer.
class CountingLoader {
 public:
  // The callbacks capture this object, so it must outlive every bank that was given them.
  SoundBank::Loader Make() {
    return {[this](const std::wstring& name) -> Sound* {
              std::lock_guard<std::mutex> guard(lock_);
              // The name is recorded before the failure check, so failed attempts count as loads
              // too.
              loads.push_back(name);
              if (failing) return nullptr;
              Sound* sound = new Sound(0);
              live_.insert(sound);
              return sound;
            },
            [this](Sound* sound) {
              std::lock_guard<std::mutex> guard(lock_);
              unloads.push_back(sound);
              // Erasing first means that a pointer handed back twice is recorded twice but deleted
              // once.
              if (live_.erase(sound)) delete sound;
            },
            {},
            {}};
  }
  ~CountingLoader() {
    for (Sound* sound : live_) delete sound;
  }
  // Takes the lock because a worker thread may be unloading; the public lists have no such guard
  // and are read only once that thread has been joined.
  size_t Live() {
    std::lock_guard<std::mutex> guard(lock_);
    return live_.size();
  }

  std::vector<std::wstring> loads;
  std::vector<Sound*> unloads;
  bool failing = false;

 private:
  std::mutex lock_;
  std::set<Sound*> live_;
};

class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bank_ = SoundBank::GetInstance();
    // The loader goes in while a new bank is still disabled, so no request can reach the default
    // loader first.
    bank_->SetLoaderForTesting(loader_.Make());
    bank_->SetEnabled(true);
  }
  // Runs before the fixture's members are destroyed, so the bank can still unload through loader_.
  void TearDown() override { SoundBank::DestroyInstance(); }

  CountingLoader loader_;
  SoundBank* bank_ = nullptr;
};

}  // namespace

TEST(SoundIdTest, EveryIdNamesItsSound) {
  // The position in the array is the id: player_jump, at index 8, must be the name of id 8.
  const wchar_t* names[kSoundIdCount] = {L"block_bounce",
                                         L"block_destroyed",
                                         L"block_multiply",
                                         L"pickup_powerup",
                                         L"pickup_star",
                                         L"player_crushed",
                                         L"player_grow",
                                         L"player_walk",
                                         L"player_jump",
                                         L"player_hit",
                                         L"timeup",
                                         L"alarm",
                                         L"menu_select",
                                         L"menu_deselect",
                                         L"menu_blowout",
                                         L"fart1",
                                         L"fart2",
                                         L"rocket",
                                         L"throw",
                                         L"starpower",
                                         L"explosion",
                                         L"lose",
                                         L"win",
                                         L"score",
                                         L"rein",
                                         L"pause",
                                         L"splash",
                                         L"fastclock"};
  for (int id = 0; id < kSoundIdCount; ++id) EXPECT_EQ(std::wstring(SoundName(id)), names[id]) << id;
  EXPECT_EQ(SoundName(-1), nullptr);
  // With 28 names the valid ids are 0 to 27, so 28 is the first one past the end.
  EXPECT_EQ(SoundName(28), nullptr);
  // The wstring on the right makes this compare the text and not two pointers.
  EXPECT_EQ(SoundName(SOUND_PLAYER_JUMP), std::wstring(L"player_jump"));
}

TEST_F(SoundBankTest, OneInstanceDisabledAfterConstruction) {
  EXPECT_EQ(SoundBank::GetInstance(), bank_);
  // From here bank_ points to a destroyed object, so the rest of the test uses only the new
  // instance, which TearDown destroys.
  SoundBank::DestroyInstance();
  SoundBank* fresh = SoundBank::GetInstance();
  EXPECT_FALSE(fresh->IsEnabled());
  fresh->SetLoaderForTesting(loader_.Make());
  EXPECT_EQ(fresh->GetSound(0), nullptr);
  EXPECT_TRUE(loader_.loads.empty());
}

TEST_F(SoundBankTest, DisabledOrOutOfRangeGivesNullAndLoadsNothing) {
  // The loader would succeed here, so a null result can come only from the disabled state.
  bank_->SetEnabled(false);
  for (int id = 0; id < kSoundIdCount; ++id) EXPECT_EQ(bank_->GetSound(id), nullptr);
  bank_->Play(SOUND_WIN, false);
  bank_->SetEnabled(true);
  for (int id : {-1, 28, 1000, INT32_MIN}) {
    EXPECT_EQ(bank_->GetSound(id), nullptr);
    EXPECT_EQ(bank_->PeekSound(id), nullptr);
    bank_->Play(id, true);
    bank_->Stop(id);
  }
  EXPECT_TRUE(loader_.loads.empty());
}

TEST_F(SoundBankTest, LoadsOnceAndAgainAfterReleaseAll) {
  Sound* jump = bank_->GetSound(SOUND_PLAYER_JUMP);
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(bank_->GetSound(SOUND_PLAYER_JUMP), jump);
  EXPECT_EQ(bank_->PeekSound(SOUND_PLAYER_JUMP), jump);
  Sound* win = bank_->GetSound(SOUND_WIN);
  // Three calls for the jump sound and one for the win sound give just two loads.
  EXPECT_EQ(loader_.loads, (std::vector<std::wstring>{L"player_jump", L"win"}));

  bank_->ReleaseAll();
  EXPECT_EQ(loader_.unloads, (std::vector<Sound*>{jump, win}));  // in id order
  EXPECT_EQ(bank_->PeekSound(SOUND_PLAYER_JUMP), nullptr);
  EXPECT_NE(bank_->GetSound(SOUND_PLAYER_JUMP), nullptr);
  EXPECT_EQ(loader_.loads.size(), 3u);

  bank_->ReleaseAll();
  bank_->ReleaseAll();  // an empty bank gives nothing back
  // The first release gave back two sounds, the second one, the third none.
  EXPECT_EQ(loader_.unloads.size(), 3u);
}

TEST_F(SoundBankTest, AFailedLoadIsTriedAgain) {
  loader_.failing = true;
  EXPECT_EQ(bank_->GetSound(SOUND_ALARM), nullptr);
  EXPECT_EQ(bank_->GetSound(SOUND_ALARM), nullptr);
  loader_.failing = false;
  EXPECT_NE(bank_->GetSound(SOUND_ALARM), nullptr);
  // Two failures and one success make three attempts: a null result is not remembered as the
  // answer for that id.
  EXPECT_EQ(loader_.loads.size(), 3u);
}

TEST_F(SoundBankTest, StoppingNeverLoads) {
  for (int id : {SOUND_PLAYER_WALK, SOUND_FART1, SOUND_FART2, SOUND_STARPOWER}) {
    bank_->Stop(id);
    EXPECT_EQ(bank_->PeekSound(id), nullptr);
  }
  EXPECT_TRUE(loader_.loads.empty());
  bank_->Play(SOUND_PLAYER_WALK, true);
  bank_->Stop(SOUND_PLAYER_WALK);
  // The single load comes from Play; Stop works on what the bank already holds.
  EXPECT_EQ(loader_.loads.size(), 1u);
}

TEST_F(SoundBankTest, DestroyingTheBankGivesEverySoundBack) {
  bank_->GetSound(SOUND_SCORE);
  bank_->GetSound(SOUND_REIN);
  // TearDown calls this again with no bank left, so destroying must tolerate a missing instance.
  SoundBank::DestroyInstance();
  EXPECT_EQ(loader_.unloads.size(), 2u);
  EXPECT_EQ(loader_.Live(), 0u);
}

// The state worker releases the bank (the game screen's Enter and Leave) while the old screen's
// frames play through it on the main thread.
TEST_F(SoundBankTest, ReleaseFromTheWorkerWhilePlayingFromTheMainThread) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 2000; ++i) bank_->ReleaseAll();
    done = true;
  });
  int rounds = 0;
  // The minimum of 100 rounds plays each of the 28 ids at least three times, even if the worker
  // finishes early.
  while (!done || rounds < 100) {
    int id = rounds % kSoundIdCount;
    bank_->Play(id, false);
    bank_->Stop(id);
    ++rounds;
  }
  worker.join();
  // The main thread may have loaded sounds after the worker's last release, so one more is needed
  // before the counts can match.
  bank_->ReleaseAll();
  EXPECT_EQ(loader_.Live(), 0u);
  EXPECT_EQ(loader_.loads.size(), loader_.unloads.size());
}

// Against the real sound manager on OpenAL's null device: many visits to the game screen keep
// finding buffers, and a looping sound stops without being loaded again.
class SoundBankDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ostrel::ResourceManager::GetInstance()->useLooseFiles = true;
    // Every id gets a file named after it, such as data/audio/block_bounce.wav; the names are
    // narrowed character by character, which suits their plain ASCII.
    for (int id = 0; id < kSoundIdCount; ++id)
      dir_.Write(
          "data/audio/" + std::string(SoundName(id), SoundName(id) + std::wcslen(SoundName(id))) + ".wav",
          Testing::MakeWav(1, 16, 11025, 200));
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(Ostrel::SoundManager::GetInstance()->Init());
    SoundBank::GetInstance()->SetEnabled(true);
  }
  void TearDown() override {
    // The bank goes first, while the sound manager that its sounds belong to still exists.
    SoundBank::DestroyInstance();
    Ostrel::SoundManager::DestroyInstance();
    Ostrel::ResourceManager::DestroyInstance();
  }
  Testing::ScratchDir dir_;
};

TEST_F(SoundBankDeviceTest, TwentyVisitsStillLoadEverySound) {
  SoundBank* bank = SoundBank::GetInstance();
  for (int visit = 0; visit < 20; ++visit) {
    bank->ReleaseAll();
    // Twenty visits of 28 sounds make 560 loads, so buffers that were not returned would pile up
    // from visit to visit.
    for (int id = 0; id < kSoundIdCount; ++id) ASSERT_NE(bank->GetSound(id), nullptr) << visit << " " << id;
    bank->ReleaseAll();
  }
}

TEST_F(SoundBankDeviceTest, ALoopStopsAndStoppingAfterReleaseLoadsNothing) {
  SoundBank* bank = SoundBank::GetInstance();
  Ostrel::SoundManager* sounds = Ostrel::SoundManager::GetInstance();
  bank->Play(SOUND_PLAYER_WALK, true);
  ASSERT_EQ(sounds->GetPlaying().size(), 1u);
  bank->Stop(SOUND_PLAYER_WALK);
  EXPECT_TRUE(sounds->GetPlaying().empty());
  bank->ReleaseAll();
  bank->Stop(SOUND_PLAYER_WALK);  // as the player's reset does in Leave
  EXPECT_EQ(bank->PeekSound(SOUND_PLAYER_WALK), nullptr);
  // This LoadSound call takes a reference of its own, so a count of 1 shows that the bank kept
  // none; a leftover one would make it 2.
  EXPECT_EQ(sounds->LoadSound(L"player_walk")->refCount, 1);  // nobody else holds it
}
