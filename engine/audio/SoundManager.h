#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/OggStream.h"
#include "engine/audio/Sound.h"
#include "engine/core/ThreadedObject.h"
#include "engine/core/WorkerThread.h"

namespace Ostrel {

// The engine's audio device: OpenAL's default device, a fixed pool of buffers and sources,
// sound effects loaded by name (shared, reference-counted) and one piece of streamed music,
// kept refilled by the worker thread. Buffers 0 and 1 and source 0 belong to the music; effects
// use the rest. Every operation may be called from any thread; they run one at a time under
// the manager's lock.
class SoundManager : public ThreadedObject {
 public:
  static constexpr int kMaxObjects = 256;
  static constexpr int kMinObjects = 8;

  struct PlayingSound {
    Sound* sound;
    ALuint source;
  };

  static SoundManager* GetInstance();  // made on first use
  static void DestroyInstance();

  ~SoundManager() override;

  // Opens the device, makes the buffers and sources and starts the worker. False, with a log
  // line, when there is no device or context, or fewer than 8 buffers or sources.
  bool Init();
  // Why the last Init failed, in words a player can read; empty when it succeeded.
  const std::string& GetFailure() const { return failure_; }

  // The sound of that name with one more reference, loaded through the resource manager on
  // first use; null when it has no data or no buffer is free.
  Sound* LoadSound(const std::wstring& name);
  // Drops one reference; the last one stops the sound wherever it plays and frees its buffer.
  void UnloadSound(Sound* sound);
  // Plays on the first idle effect source; dropped when every one is busy.
  void Play(Sound* sound, bool loop);
  // Stops the first recorded play of the sound.
  void Stop(Sound* sound);
  void SetSoundMuted(bool muted);
  void SetMusicMuted(bool muted);
  // Replaces the music by a looping stream of the .ogg file.
  void PlayMusic(const std::wstring& path);
  // The first free effect buffer from 2 on, or the buffer count plus 1 when none is free.
  int FindFreeBuffer();

  void Run() override;
  void OnStop() override { stopping_ = true; }
  bool IsAlive() override { return true; }

  int GetBufferCount() const { return bufferCount_; }
  int GetSourceCount() const { return sourceCount_; }
  bool IsReady() const { return ready_; }
  ALuint GetMusicSource() const { return ready_ ? sources_[0] : 0; }
  bool HasMusic();
  bool IsSoundMuted() const { return soundMuted_; }
  bool IsMusicMuted() const { return musicMuted_; }
  std::vector<PlayingSound> GetPlaying();
  // Read-only counts for leak checks: effect buffers holding a loaded sound, and effect sources
  // playing now (only the looping ones when loopingOnly).
  int GetLoadedSoundCount();
  int GetBusySourceCount(bool loopingOnly);
  // Effect buffers holding data, and the references held on loaded sounds.
  int GetFilledBufferCount();
  int GetSoundReferenceCount();

 private:
  SoundManager() = default;
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  using SoundMap = std::map<std::wstring, std::unique_ptr<Sound>>;
  // The entry of a sound this manager holds; sounds_.end() for any other pointer.
  SoundMap::iterator Find(const Sound* sound);
  void Release(Sound* sound);
  float SoundGain() const { return soundMuted_ ? 0.0f : soundVolume_; }
  float MusicGain() const { return musicMuted_ ? 0.0f : musicVolume_; }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::atomic<bool> ready_{false};  // Init succeeded
  std::string failure_;             // under lock_ while Init runs
  int bufferCount_ = 0;
  ALuint buffers_[kMaxObjects] = {};
  int sourceCount_ = 0;
  ALuint sources_[kMaxObjects] = {};
  SoundMap sounds_;
  // At most one entry per source: a source taken for a new play drops its old entry.
  std::vector<PlayingSound> playing_;
  std::unique_ptr<OggStream> music_;
  float soundVolume_ = 0.3f;
  float musicVolume_ = 0.3f;
  std::atomic<bool> soundMuted_{false};
  std::atomic<bool> musicMuted_{false};
  std::recursive_mutex lock_;
  std::unique_ptr<WorkerThread> worker_;
  std::atomic<bool> stopping_{false};
};

extern SoundManager* g_SoundManager;

}  // namespace Ostrel
