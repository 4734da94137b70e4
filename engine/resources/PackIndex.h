#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/SpriteDef.h"

namespace Ostrel {

class ByteReader;

// Index entries of the four resource packs. A pack starts with "OPAK" and an entry count; each
// entry is a name (length and UTF-8 bytes) followed by the fields of its kind, all integers
// signed 32-bit little-endian.
struct TextureIndexEntry {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t dataSize = 0;
  int32_t dataOffset = 0;  // from the start of the pack
};

struct FontIndexEntry {
  std::array<int32_t, 4> values{};
};

struct AudioIndexEntry {
  int32_t frequency = 0;
  int32_t format = 0;  // the AL_FORMAT value
  int32_t dataSize = 0;
  int32_t dataOffset = 0;  // from the start of the pack
};

using TextureIndex = std::map<std::wstring, TextureIndexEntry>;
using SpriteIndex = std::map<std::wstring, std::vector<SpriteDef>>;  // sheet name -> its sprites
using FontIndex = std::map<std::wstring, FontIndexEntry>;
using AudioIndex = std::map<std::wstring, AudioIndexEntry>;

enum class PackStatus { Ok, BadMagic, Corrupt };

// Each reads the whole index from the start of the pack. A name listed twice keeps its first
// entry. BadMagic reads no entries; Corrupt (a count, length or field that does not fit the
// pack) adds nothing to the index.
PackStatus ReadTextureIndex(ByteReader& pack, TextureIndex& index);
PackStatus ReadSpriteIndex(ByteReader& pack, SpriteIndex& index);
PackStatus ReadFontIndex(ByteReader& pack, FontIndex& index);
PackStatus ReadAudioIndex(ByteReader& pack, AudioIndex& index);

}  // namespace Ostrel
