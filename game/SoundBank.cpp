/*
 * Keeps one slot per sound id and fills it on demand. GetSound and Play load an empty slot through
 * LoadLocked, PeekSound and Stop only read it, and ReleaseAll gives back what is loaded. One mutex
 * covers the slots and the loader hooks, while the enabled flag is atomic and is read before the
 * lock is taken.
 */
#include "game/SoundBank.h"

#include "engine/audio/SoundManager.h"

SoundBank::~SoundBank() {
  enabled_ = false;
  ReleaseAll();
}

void SoundBank::SetLoaderForTesting(Loader loader) {
  std::lock_guard<std::mutex> guard(lock_);
  loader_ = std::move(loader);
}

// The caller holds lock_, which is not recursive and must not be taken again here. The id must be
// in range, because SoundName returns null otherwise and a wstring cannot be built from null.
Ostrel::Sound* SoundBank::LoadLocked(int id) {
  std::wstring name = SoundName(id);
  if (loader_.load) return loader_.load(name);
  return Ostrel::SoundManager::GetInstance()->LoadSound(name);
}

void SoundBank::UnloadLocked(Ostrel::Sound* sound) {
  if (loader_.unload) {
    loader_.unload(sound);
    return;
  }
  // At shutdown the sound manager may already be gone, and with it every sound.
  if (Ostrel::g_SoundManager) Ostrel::g_SoundManager->UnloadSound(sound);
}

Ostrel::Sound* SoundBank::GetSound(int id) {
  if (!enabled_ || id < 0 || id >= kSoundIdCount) return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  if (!slots_[id]) slots_[id] = LoadLocked(id);
  return slots_[id];
}

Ostrel::Sound* SoundBank::PeekSound(int id) {
  if (id < 0 || id >= kSoundIdCount) return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  return slots_[id];
}

void SoundBank::Play(int id, bool loop) {
  if (!enabled_ || id < 0 || id >= kSoundIdCount) return;
  std::lock_guard<std::mutex> guard(lock_);
  if (loader_.played) loader_.played(id, loop);
  if (!slots_[id]) slots_[id] = LoadLocked(id);
  if (slots_[id]) Ostrel::SoundManager::GetInstance()->Play(slots_[id], loop);
}

void SoundBank::Stop(int id) {
  if (id < 0 || id >= kSoundIdCount) return;
  std::lock_guard<std::mutex> guard(lock_);
  if (loader_.stopped) loader_.stopped(id);
  if (slots_[id]) Ostrel::SoundManager::GetInstance()->Stop(slots_[id]);
}

void SoundBank::ReleaseAll() {
  std::lock_guard<std::mutex> guard(lock_);
  for (Ostrel::Sound*& slot : slots_) {
    if (slot) UnloadLocked(slot);
    // Cleared so that a later request loads the sound again instead of returning the released
    // pointer.
    slot = nullptr;
  }
}
