#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/SoundLoaderBase.h"

struct OggVorbis_File;

namespace Ostrel {

// Holds one open Ogg Vorbis file for streaming. Load opens it and reports its format and rate
// (the SoundData gets no samples); Read then decodes it piece by piece.
class OggStreamer final : public SoundLoaderBase {
 public:
  OggStreamer();
  ~OggStreamer() override;
  OggStreamer(const OggStreamer&) = delete;
  OggStreamer& operator=(const OggStreamer&) = delete;

  // False, with "Unable to load OGG file '%s' for streaming.", when the file cannot be opened,
  // is no Ogg Vorbis stream, or has neither 1 nor 2 channels.
  bool Load(const std::wstring& path, SoundData& data) override;
  // Decodes 16-bit signed little-endian samples into the block; the bytes written, 0 at the end
  // of the stream, negative on a decoding error.
  long Read(char* block, int size);
  void Close();
  bool IsOpen() const { return open_; }

 private:
  std::unique_ptr<OggVorbis_File> file_;
  bool open_ = false;
};

// The file callbacks handed to the decoder; the data source is the FILE.
size_t OggRead(void* buffer, size_t size, size_t count, void* source);
int OggSeek(void* source, int64_t offset, int origin);
int OggClose(void* source);
long OggTell(void* source);

}  // namespace Ostrel
