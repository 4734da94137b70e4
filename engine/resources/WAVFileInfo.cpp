/*
 * Finds the format and the sample data of a WAVE file and maps the format to an OpenAL value. The
 * parse walks the chunk list once, copying a small fmt chunk and noting only the offset and size
 * of the data chunk. The samples are not read here: the open file is handed over in the info for
 * that. GetALFormat works from the stored fields alone, so it is meaningful after a successful
 * parse.
 */
#include "engine/resources/WAVFileInfo.h"

#include <AL/al.h>

#include <cstring>

#include "engine/resources/ByteReader.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {
namespace {

constexpr uint16_t kTagPCM = 1;
constexpr uint16_t kTagExtensible = 0xFFFE;
// Exactly what TakeFormat reads at most: the 16 bytes of subFormat start at offset 24 and end at
// 40. The two must change together.
constexpr uint32_t kMaxFormatBytes = 40;

char Lower(uint8_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// Chunk identifiers are compared without regard to case.
bool SameId(const uint8_t* id, const char* name) {
  for (int i = 0; i < 4; ++i)
    if (Lower(id[i]) != Lower(static_cast<uint8_t>(name[i]))) return false;
  return true;
}

// Reads a fmt chunk body (zero beyond its size) into the info when its tag is known.
void TakeFormat(const uint8_t (&body)[kMaxFormatBytes], WAVFileInfo& info) {
  uint16_t tag = LittleEndian16(body);
  // An unknown tag leaves the info untouched, so kind stays kNone unless another fmt chunk set it.
  if (tag != kTagPCM && tag != kTagExtensible) return;
  WAVFileInfo::Format format;
  format.formatTag = tag;
  format.channels = LittleEndian16(body + 2);
  format.samplesPerSecond = LittleEndian32(body + 4);
  format.averageBytesPerSecond = LittleEndian32(body + 8);
  format.blockAlign = LittleEndian16(body + 12);
  format.bitsPerSample = LittleEndian16(body + 14);
  if (tag == kTagExtensible) {
    format.extraSize = LittleEndian16(body + 16);
    format.validBits = LittleEndian16(body + 18);
    format.channelMask = LittleEndian32(body + 20);
    std::memcpy(format.subFormat.data(), body + 24, format.subFormat.size());
  }
  info.format = format;
  info.kind = tag == kTagPCM ? WAVFileInfo::kPCM : WAVFileInfo::kExtensible;
}

// Extension formats have no constant in AL/al.h and are looked up by name at run time.
int32_t Named(const char* name) { return alGetEnumValue(name); }

int32_t ByBits(uint16_t bits, const char* fourBit, int32_t eight, int32_t sixteen, const char* what) {
  switch (bits) {
    case 4:
      return Named(fourBit);
    case 8:
      return eight;
    case 16:
      return sixteen;
    default:
      Log(1, "Unable to determine %s audio format of WAVE file: %d", what, bits);
      return AL_FORMAT_MONO8;
  }
}

}  // namespace

WAVResult ParseWAVFile(const std::wstring& path, WAVFileInfo* info) {
  if (path.empty() || !info) return WAVResult::InvalidArgument;
  *info = WAVFileInfo();
  FilePtr file = OpenFile(path, "rb");
  if (!file) {
    Log(1, "Could not find WAV file '%s'.", ToNarrow(path).c_str());
    return WAVResult::Fail;
  }
  uint8_t riff[12];
  if (std::fread(riff, 1, sizeof riff, file.get()) != sizeof riff || !SameId(riff, "RIFF") ||
      !SameId(riff + 8, "WAVE"))
    return WAVResult::Fail;

  uint8_t header[8];
  // The walk goes on after the data chunk, so fmt and data may come in either order; if one is
  // repeated, the later one counts. It ends when no full 8-byte chunk header is left.
  while (std::fread(header, 1, sizeof header, file.get()) == sizeof header) {
    uint32_t size = LittleEndian32(header + 4);
    bool skip = true;
    if (SameId(header, "fmt ") && size <= kMaxFormatBytes) {
      uint8_t body[kMaxFormatBytes] = {};
      if (std::fread(body, 1, size, file.get()) != size) break;
      TakeFormat(body, *info);
      skip = false;
    } else if (SameId(header, "data")) {
      // The position is just past the chunk header. With a 16-byte fmt chunk directly followed by
      // data, that is 12 + 8 + 16 + 8 = 44.
      off_t at = ftello(file.get());
      info->dataSize = size;
      info->dataOffset = at > 0 ? static_cast<uint32_t>(at) : 0;
    }
    // Chunks are padded to an even length, and the size does not count the pad byte. A skipped
    // chunk of 17 bytes moves 18 on; a fmt chunk of 17, already read, moves only 1.
    off_t step = (skip ? static_cast<off_t>(size) : 0) + (size & 1);
    if (step != 0 && fseeko(file.get(), step, SEEK_CUR) != 0) break;
  }

  // Leaving the loop early is not a failure in itself: what was found up to then decides.
  if (info->dataSize == 0 || info->dataOffset == 0 || info->kind == WAVFileInfo::kNone)
    return WAVResult::Fail;
  info->file = std::move(file);
  return WAVResult::Ok;
}

int32_t WAVFileInfo::GetALFormat() const {
  uint16_t channels = format.channels;
  uint16_t bits = format.bitsPerSample;
  uint32_t mask = format.channelMask;
  if (kind == kPCM) {
    switch (channels) {
      case 1:
        return ByBits(bits, "AL_FORMAT_IMA4", AL_FORMAT_MONO8, AL_FORMAT_MONO16, "mono");
      case 2:
        return ByBits(bits, "AL_FORMAT_STEREO_IMA4", AL_FORMAT_STEREO8, AL_FORMAT_STEREO16, "stereo");
      case 4:
        if (bits == 16) return Named("AL_FORMAT_QUAD16");
        Log(1, "Unable to determine quad audio format of WAVE file: %d", bits);
        return AL_FORMAT_MONO8;
      default:
        return AL_FORMAT_MONO8;
    }
  }
  if (kind == kExtensible) {
    if (channels == 1 && (mask == 4 || mask == 3 || mask == 0))
      return ByBits(bits, "AL_FORMAT_MONO_IMA4", AL_FORMAT_MONO8, AL_FORMAT_MONO16, "mono");
    if (channels == 2 && mask == 3)
      return ByBits(bits, "AL_FORMAT_STEREO_IMA4", AL_FORMAT_STEREO8, AL_FORMAT_STEREO16, "stereo");
    // The channel count alone is not enough here: two channels are front stereo with mask 3 but a
    // rear pair with 0x30. In these rows the mask has one bit set for each channel, as 0x33 has
    // four.
    if (bits == 16) {
      if (channels == 2 && mask == 0x30) return Named("AL_FORMAT_REAR16");
      if (channels == 4 && mask == 0x33) return Named("AL_FORMAT_QUAD16");
      if (channels == 6 && mask == 0x3F) return Named("AL_FORMAT_51CHN16");
      if (channels == 7 && mask == 0x13F) return Named("AL_FORMAT_61CHN16");
      if (channels == 8 && mask == 0x63F) return Named("AL_FORMAT_71CHN16");
    }
  }
  return AL_FORMAT_MONO8;
}

}  // namespace Ostrel
