#pragma once

#include <AL/al.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/OggStreamer.h"

namespace Ostrel {

// One piece of music streamed from an Ogg Vorbis file through two alternating buffers. It
// loops: at the end of the file it stops, opens the file again and starts over. The sound
// manager calls it under its lock.
class OggStream {
 public:
  // A file that cannot be loaded gives a stream that never plays.
  OggStream(const std::wstring& path, ALuint buffer0, ALuint buffer1);
  ~OggStream();
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  // Starts (or, after an underrun, restarts) the stream on the source. False while it is
  // already playing or when there is nothing to play.
  bool Play(ALuint source);
  // Stops the source, takes the buffers off it and, as the stream loops, rewinds the file.
  void Stop();
  // Refills the buffers the source has finished with. False when the file has ended.
  bool Update();
  // Decodes the next block into the buffer; false when nothing was left.
  bool FillBuffer(ALuint buffer);

  ALuint GetSource() const { return source_; }
  int32_t GetFormat() const { return format_; }
  int32_t GetFrequency() const { return frequency_; }
  bool IsLoaded() const { return streamer_->IsOpen(); }

 private:
  void Open();
  void UnqueueAll();

  std::unique_ptr<OggStreamer> streamer_;
  std::unique_ptr<char[]> block_;  // one decoded block
  int32_t format_ = 0;
  int32_t frequency_ = 0;
  ALuint buffers_[2];
  ALuint source_ = 0;
  std::wstring file_;
};

}  // namespace Ostrel
