/*
 * Streams one piece of music through two buffers that take turns on an OpenAL source. Play fills
 * and queues both, and repeated Update calls refill whichever the source has finished. When Update
 * reports the end, Stop reopens the file, and the next Play on the same source starts from the
 * beginning.
 */
#include "engine/audio/OggStream.h"

namespace Ostrel {

namespace {
constexpr int kBlockSize = 32768;
}  // namespace

OggStream::OggStream(const std::wstring& path, ALuint buffer0, ALuint buffer1)
    : streamer_(std::make_unique<OggStreamer>()),
      block_(std::make_unique<char[]>(kBlockSize)),
      buffers_{buffer0, buffer1},
      file_(path) {
  Open();
}

OggStream::~OggStream() {
  if (source_) {
    alSourceStop(source_);
    UnqueueAll();
  }
  streamer_->Close();
}

void OggStream::Open() {
  SoundData data;
  if (streamer_->Load(file_, data)) {
    format_ = data.format;
    frequency_ = data.frequency;
  }
}

// OpenAL hands back only processed buffers, and stopping a source marks its whole queue processed,
// so the source must not be playing here.
void OggStream::UnqueueAll() {
  ALint queued = 0;
  alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
  while (queued-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
  }
  // Back to an undetermined source, free for the next stream.
  alSourcei(source_, AL_BUFFER, 0);
}

bool OggStream::Play(ALuint source) {
  if (source_) {
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // The worker calls Play on every poll, so this is the usual way out while music runs.
    if (state == AL_PLAYING) return false;
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (source_ == source && queued > 0) {
      // Ran dry before the worker came round: the refilled buffers are queued already.
      alSourcePlay(source_);
      return true;
    }
    UnqueueAll();
  }
  if (!FillBuffer(buffers_[0])) return false;
  // A piece shorter than one block plays from the first buffer alone.
  int count = FillBuffer(buffers_[1]) ? 2 : 1;
  source_ = source;
  alSourceQueueBuffers(source_, count, buffers_);
  alSourcePlay(source_);
  return true;
}

void OggStream::Stop() {
  if (source_) {
    alSourceStop(source_);
    UnqueueAll();
  }
  streamer_->Close();
  Open();
}

bool OggStream::Update() {
  // Not started yet is no end of file, so the caller must not rewind.
  if (!source_) return true;
  bool result = true;
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    result = FillBuffer(buffer);
    if (result) alSourceQueueBuffers(source_, 1, &buffer);
  }
  return result;
}

bool OggStream::FillBuffer(ALuint buffer) {
  if (!format_) return false;
  char* block = block_.get();
  int size = 0;
  // One read usually returns far less than a block, so pieces are gathered until it is full, the
  // stream ends or decoding fails.
  while (size < kBlockSize) {
    long read = streamer_->Read(block + size, kBlockSize - size);
    if (read <= 0) break;
    size += static_cast<int>(read);
  }
  if (size == 0) return false;
  // Clears an older error, so that the check below speaks for this upload alone.
  alGetError();
  alBufferData(buffer, format_, block, size, frequency_);
  return alGetError() == AL_NO_ERROR;
}

}  // namespace Ostrel
