#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "engine/util/Singleton.h"
#include "game/SoundId.h"

namespace Ostrel {
class Sound;
}

// Turns a SoundId into a loaded sound of the sound manager, loading it on first request and
// holding one reference per loaded id until ReleaseAll.
//
// Threads: every operation may be called from any thread (the state worker releases the bank
// in the game screen's Enter and Leave while the old screen's frames still play sounds). The
// slots are guarded by the bank's lock, and Play and Stop hand the sound to the sound manager
// under that lock, so a sound is never released between its look-up and its use. A pointer
// returned by GetSound or PeekSound is only good until the next ReleaseAll.
class SoundBank : public Ostrel::Singleton<SoundBank> {
  friend class Ostrel::Singleton<SoundBank>;

 public:
  // GetInstance makes the bank on first use (all slots empty, disabled); DestroyInstance
  // releases every sound and deletes it.

  // How the bank loads and gives back sounds; the sound manager's LoadSound and UnloadSound
  // unless replaced (tests count the calls).
  struct Loader {
    std::function<Ostrel::Sound*(const std::wstring& name)> load;
    std::function<void(Ostrel::Sound* sound)> unload;
    // Optional: told of every Play while enabled and of every Stop (tests record the order).
    std::function<void(int id, bool loop)> played;
    std::function<void(int id)> stopped;
  };
  void SetLoaderForTesting(Loader loader);  // an empty loader restores the sound manager

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }

  // The sound of an id, loaded on first request; null while disabled, for an id outside 0-27,
  // or when it cannot be loaded (the next request tries again).
  Ostrel::Sound* GetSound(int id);
  // The sound of an id if it is loaded; never loads. For stopping: a sound that is not loaded
  // is not playing either.
  Ostrel::Sound* PeekSound(int id);

  // GetSound, then the sound manager's Play, under the bank's lock.
  void Play(int id, bool loop);
  // PeekSound, then the sound manager's Stop, under the bank's lock; loads nothing.
  void Stop(int id);

  // Gives every loaded sound back, in id order, and empties all slots.
  void ReleaseAll();

 private:
  SoundBank() = default;
  ~SoundBank();

  Ostrel::Sound* LoadLocked(int id);
  void UnloadLocked(Ostrel::Sound* sound);

  std::mutex lock_;
  std::array<Ostrel::Sound*, kSoundIdCount> slots_{};
  std::atomic<bool> enabled_{false};
  Loader loader_;
};
