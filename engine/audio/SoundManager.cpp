/*
 * Starts OpenAL, shares loaded effects by name, hands idle sources to plays and keeps one music
 * stream refilled. LoadSound fills a free buffer and returns a pointer the manager owns; Play
 * attaches that buffer to a source and records the pair; UnloadSound undoes both with the last
 * reference. PlayMusic wakes the worker, whose Run loop polls the stream. Init has to succeed
 * before sounds or music can be loaded. The device state, sound map, play list and stream are
 * shared under one recursive lock, since locked methods call each other.
 */
#include "engine/audio/SoundManager.h"

#include <algorithm>

#include "engine/resources/ResourceManager.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"
#include "platform/Clock.h"

namespace Ostrel {

SoundManager* g_SoundManager = nullptr;

namespace {

std::mutex g_InstanceLock;

// Two blocks of music last a good third of a second; a poll every few milliseconds keeps them
// full without holding a core.
constexpr uint32_t kMusicPollMs = 10;
constexpr int kFirstEffectBuffer = 2;
// Source 0 is the music's alone: an effect that took it while the stream waits for a refill or
// rewinds would break the stream, and muting the music would mute that effect.
constexpr int kFirstEffectSource = 1;

// Makes up to kMaxObjects names, halving the count while OpenAL refuses; 0 below the minimum.
template <typename Generate>
int Allocate(ALuint* names, Generate generate) {
  // Halving from 256 tries 128, 64, 32, 16 and 8, so a device that can give 100 names ends with
  // 64. A refused request creates no names, so nothing has to be given back between tries.
  int count = SoundManager::kMaxObjects;
  // Clears an older error, which the loop would otherwise take for a refusal.
  alGetError();
  generate(count, names);
  while (alGetError() != AL_NO_ERROR) {
    count /= 2;
    if (count < SoundManager::kMinObjects) return 0;
    generate(count, names);
  }
  return count;
}

// A paused, stopped or never started source counts as idle, and so does one whose state cannot be
// read, because the preset value stays.
bool IsPlaying(ALuint source) {
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace

// Creates the object only; the device stays closed until Init is called.
SoundManager* SoundManager::GetInstance() {
  std::lock_guard<std::mutex> lock(g_InstanceLock);
  if (!g_SoundManager) g_SoundManager = new SoundManager();
  return g_SoundManager;
}

void SoundManager::DestroyInstance() {
  std::lock_guard<std::mutex> lock(g_InstanceLock);
  delete g_SoundManager;
  g_SoundManager = nullptr;
}

bool SoundManager::Init() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (ready_) return true;
  if (device_) return false;  // an earlier attempt failed
  device_ = alcOpenDevice(nullptr);
  if (!device_) {
    Log(1, "SoundManager failed to open default sound device!");
    failure_ = "the default sound device is missing or in use";
    return false;
  }
  context_ = alcCreateContext(device_, nullptr);
  if (!context_) {
    Log(1, "SoundManager failed to create sound context!");
    failure_ = "the sound device gives no context to play in";
    return false;
  }
  alcMakeContextCurrent(context_);

  bufferCount_ = Allocate(buffers_, [](int count, ALuint* names) { alGenBuffers(count, names); });
  if (!bufferCount_) {
    Log(1, "Unable to allocate sound buffers.");
    failure_ = "the sound device has fewer than " + std::to_string(kMinObjects) + " sound buffers";
    return false;
  }
  Log(0, "Allocated %d sound buffers.", bufferCount_);
  sourceCount_ = Allocate(sources_, [](int count, ALuint* names) { alGenSources(count, names); });
  if (!sourceCount_) {
    Log(1, "Unable to allocate sound sources.");
    failure_ = "the sound device has fewer than " + std::to_string(kMinObjects) + " sound sources";
    return false;
  }
  Log(0, "Allocated %d sound sources.", sourceCount_);

  // The worker sleeps from here until PlayMusic wakes it.
  worker_ = std::make_unique<WorkerThread>();
  worker_->Start();
  // Set last: until then LoadSound and PlayMusic refuse and GetMusicSource gives 0, so a partly
  // built pool is not used.
  ready_ = true;
  failure_.clear();
  return true;
}

SoundManager::~SoundManager() {
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The play list holds bare pointers into the sound map, so it is emptied first.
    playing_.clear();
    sounds_.clear();
    music_.reset();
  }
  // Stopped outside the lock: Stop waits for the Run in progress, which needs the lock for its
  // next pass, so holding it here could deadlock. With the music gone, that pass returns.
  if (worker_) worker_->Stop();
  worker_.reset();
  if (context_) {
    // Sources let go of their buffers first: OpenAL refuses to delete a buffer still in use.
    for (int i = 0; i < sourceCount_; ++i) {
      alSourceStop(sources_[i]);
      alSourcei(sources_[i], AL_BUFFER, 0);
    }
    if (sourceCount_) alDeleteSources(sourceCount_, sources_);
    if (bufferCount_) alDeleteBuffers(bufferCount_, buffers_);
    // The names are deleted while the context is still current, as those calls act on it; a
    // context must then stop being current before it can be destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
  if (g_SoundManager == this) g_SoundManager = nullptr;
}

int SoundManager::FindFreeBuffer() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  for (int i = kFirstEffectBuffer; i < bufferCount_; ++i) {
    // Size 0 marks a free buffer, so no separate list is kept. The preset -1 keeps a buffer whose
    // query fails from passing as free.
    ALint size = -1;
    alGetBufferi(buffers_[i], AL_SIZE, &size);
    if (size == 0) return i;
  }
  return bufferCount_ + 1;
}

Sound* SoundManager::LoadSound(const std::wstring& name) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  auto found = sounds_.find(name);
  if (found != sounds_.end()) {
    ++found->second->refCount;
    return found->second.get();
  }
  if (!ready_) return nullptr;
  // Loading under the lock keeps two threads from loading the same name twice.
  SoundData data = ResourceManager::GetInstance()->GetSound(name);
  if (!data.data || data.dataSize <= 0) return nullptr;
  int index = FindFreeBuffer();
  if (index >= bufferCount_) return nullptr;
  ALuint buffer = buffers_[index];
  alGetError();
  // OpenAL copies the samples, so the loader's block may go when this method returns.
  alBufferData(buffer, data.format, data.data.get(), data.dataSize, data.frequency);
  if (alGetError() != AL_NO_ERROR) {
    // The format, rate or size did not suit OpenAL; the buffer stays free.
    Log(1, "Unable to load sound '%s'.", ToNarrow(name).c_str());
    return nullptr;
  }
  auto sound = std::make_unique<Sound>(buffer);
  Sound* result = sound.get();
  sounds_.emplace(name, std::move(sound));
  return result;
}

// Compares addresses without reading through the pointer, so callers can check a sound here before
// they touch it.
SoundManager::SoundMap::iterator SoundManager::Find(const Sound* sound) {
  if (!sound) return sounds_.end();
  return std::find_if(sounds_.begin(), sounds_.end(),
                      [sound](const auto& item) { return item.second.get() == sound; });
}

void SoundManager::UnloadSound(Sound* sound) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  auto entry = Find(sound);
  if (entry == sounds_.end()) return;
  // A sound loaded twice has a count of 2: the first unload leaves 1 and returns, the second
  // reaches 0 and releases it.
  if (--sound->refCount > 0) return;
  Release(sound);
  sounds_.erase(entry);
}

void SoundManager::Release(Sound* sound) {
  // Every source still holding the buffer lets go of it, so that the buffer can be emptied
  // and handed to the next load; a buffer that kept its data would be lost for good.
  for (int i = kFirstEffectSource; i < sourceCount_; ++i) {
    ALint attached = 0;
    alGetSourcei(sources_[i], AL_BUFFER, &attached);
    if (static_cast<ALuint>(attached) != sound->buffer) continue;
    alSourceStop(sources_[i]);
    alSourcei(sources_[i], AL_BUFFER, 0);
  }
  // These entries must go before the caller erases the map entry, which destroys the sound they
  // point to.
  std::erase_if(playing_, [sound](const PlayingSound& entry) { return entry.sound == sound; });
  // Sets the buffer's size to 0, the mark FindFreeBuffer looks for.
  alBufferData(sound->buffer, AL_FORMAT_MONO16, nullptr, 0, 22050);
}

void SoundManager::Play(Sound* sound, bool loop) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (Find(sound) == sounds_.end()) return;
  for (int i = kFirstEffectSource; i < sourceCount_; ++i) {
    ALuint source = sources_[i];
    if (IsPlaying(source)) continue;
    std::erase_if(playing_, [source](const PlayingSound& entry) { return entry.source == source; });
    // OpenAL refuses a new buffer on a paused source, which IsPlaying reports as idle, so it is
    // stopped first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(sound->buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A source keeps the gain of its last play, so the current mute state is applied anew.
    alSourcef(source, AL_GAIN, SoundGain());
    playing_.push_back({sound, source});
    alSourcePlay(source);
    return;
  }
}

void SoundManager::Stop(Sound* sound) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!sound) return;
  auto entry = std::find_if(playing_.begin(), playing_.end(),
                            [sound](const PlayingSound& item) { return item.sound == sound; });
  if (entry == playing_.end()) return;
  alSourceStop(entry->source);
  playing_.erase(entry);
}

void SoundManager::SetSoundMuted(bool muted) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  soundMuted_ = muted;
  // Muted effects play on at gain 0, so unmuting brings them back mid-sound.
  for (const PlayingSound& entry : playing_) alSourcef(entry.source, AL_GAIN, SoundGain());
}

void SoundManager::SetMusicMuted(bool muted) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  musicMuted_ = muted;
  if (music_) alSourcef(GetMusicSource(), AL_GAIN, MusicGain());
}

void SoundManager::PlayMusic(const std::wstring& path) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!ready_) return;
  // The old stream goes before the new one is built, as both use the same two buffers and source.
  music_.reset();
  ALuint source = GetMusicSource();
  alSourceStop(source);
  music_ = std::make_unique<OggStream>(path, buffers_[0], buffers_[1]);
  alSourcef(source, AL_GAIN, MusicGain());
  music_->Play(source);
  if (worker_) worker_->Wake(this);
}

bool SoundManager::HasMusic() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return music_ != nullptr;
}

// Returns a copy, readable without the lock. An effect that ended by itself stays listed until its
// source is reused, it is stopped or its sound is released.
std::vector<SoundManager::PlayingSound> SoundManager::GetPlaying() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return playing_;
}

int SoundManager::GetLoadedSoundCount() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return static_cast<int>(sounds_.size());
}

int SoundManager::GetBusySourceCount(bool loopingOnly) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  int count = 0;
  for (int i = kFirstEffectSource; i < sourceCount_; ++i) {
    if (!IsPlaying(sources_[i])) continue;
    ALint looping = AL_FALSE;
    alGetSourcei(sources_[i], AL_LOOPING, &looping);
    if (!loopingOnly || looping == AL_TRUE) ++count;
  }
  return count;
}

int SoundManager::GetFilledBufferCount() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  int count = 0;
  for (int i = kFirstEffectBuffer; i < bufferCount_; ++i) {
    ALint size = 0;
    alGetBufferi(buffers_[i], AL_SIZE, &size);
    if (size > 0) ++count;
  }
  return count;
}

int SoundManager::GetSoundReferenceCount() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  int count = 0;
  for (const auto& entry : sounds_) count += entry.second->refCount;
  return count;
}

// Serves whichever stream is current on each pass, so replacing the music needs no new run. The
// lock is dropped before the sleep to let other threads in between polls.
void SoundManager::Run() {
  while (!stopping_) {
    {
      std::lock_guard<std::recursive_mutex> lock(lock_);
      if (!music_) return;
      if (music_->Update()) {
        // Play does nothing while the source is playing, so this only restarts it after it ran
        // dry.
        if (ALuint source = music_->GetSource()) music_->Play(source);
      } else {
        // The file has ended; Stop rewinds it, and the loop stays alive to serve the next round.
        music_->Stop();
      }
    }
    Platform::Sleep(kMusicPollMs);
  }
}

}  // namespace Ostrel
