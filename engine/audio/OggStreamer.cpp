/*
 * Connects vorbisfile to C file streams and decodes to 16-bit PCM. Load opens the file, hands it
 * to the decoder and checks the channel count; Read then continues from wherever the last call
 * stopped. The four callbacks do the decoder's file access.
 */
#include "engine/audio/OggStreamer.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>

#include "engine/resources/FileAccess.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {

size_t OggRead(void* buffer, size_t size, size_t count, void* source) {
  return std::fread(buffer, size, count, static_cast<std::FILE*>(source));
}

int OggSeek(void* source, int64_t offset, int origin) {
  return fseeko(static_cast<std::FILE*>(source), static_cast<off_t>(offset), origin);
}

int OggClose(void* source) { return std::fclose(static_cast<std::FILE*>(source)); }

long OggTell(void* source) { return static_cast<long>(ftello(static_cast<std::FILE*>(source))); }

OggStreamer::OggStreamer() : file_(std::make_unique<OggVorbis_File>()) {}

// Defined here, where OggVorbis_File is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
OggStreamer::~OggStreamer() { Close(); }

void OggStreamer::Close() {
  // ov_clear also closes the file through OggClose. The flag makes repeated calls harmless, as
  // when Load or the destructor follows an earlier Close.
  if (open_) ov_clear(file_.get());
  open_ = false;
}

bool OggStreamer::Load(const std::wstring& path, SoundData& data) {
  Close();
  auto refuse = [&path] {
    Log(1, "Unable to load OGG file '%s' for streaming.", ToNarrow(path).c_str());
    return false;
  };
  FilePtr file = OpenFile(path, "rb");
  if (!file) return refuse();
  ov_callbacks callbacks;
  callbacks.read_func = &OggRead;
  callbacks.seek_func = &OggSeek;
  callbacks.close_func = &OggClose;
  callbacks.tell_func = &OggTell;
  // On failure the decoder leaves the file to us.
  if (ov_open_callbacks(file.get(), file_.get(), nullptr, 0, callbacks) < 0) return refuse();
  file.release();  // the decoder closes it through OggClose
  open_ = true;
  vorbis_info* info = ov_info(file_.get(), -1);
  int channels = info ? info->channels : 0;
  if (channels != 1 && channels != 2) {
    // The decoder owns the file by now, so it has to be closed through the decoder.
    Close();
    return refuse();
  }
  data.format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  data.frequency = static_cast<int32_t>(info->rate);
  return true;
}

long OggStreamer::Read(char* block, int size) {
  if (!open_) return 0;
  int section = 0;
  // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples, matching the MONO16 and
  // STEREO16 formats that Load reports.
  return ov_read(file_.get(), block, size, 0, 2, 1, &section);
}

}  // namespace Ostrel
