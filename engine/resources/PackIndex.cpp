/*
 * Parses the indexes of the four resource packs into maps by name. Each public reader gives
 * ReadPack the function for its kind of entry and the least size of that entry's value. ReadPack
 * checks the magic and the count, then alternates between ReadName and that function. Entries
 * gather in a local map and reach the caller's index only once all have parsed.
 */
#include "engine/resources/PackIndex.h"

#include <cstring>

#include "engine/resources/ByteReader.h"
#include "engine/resources/SpriteDefinitionReader.h"
#include "engine/resources/TgaReader.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {
namespace {

constexpr char kMagic[4] = {'O', 'P', 'A', 'K'};
constexpr uint64_t kNameLengthBytes = 4;
// With both names empty a sprite still takes 4 + 28 + 4 = 36 bytes.
constexpr uint64_t kSpriteRecordMinBytes = 4 + 7 * 4 + 4;  // name length, fields, next length

bool ReadName(ByteReader& pack, std::wstring& name) {
  int32_t length = 0;
  // Checked before the string is allocated, so a length the pack cannot hold reserves no memory.
  if (!pack.ReadI32(length) || length < 0 || static_cast<uint64_t>(length) > pack.Remaining()) return false;
  std::string bytes(static_cast<size_t>(length), '\0');
  if (!pack.Read(bytes.data(), bytes.size())) return false;
  name = ToWide(bytes);
  return true;
}

// The count must leave room for that many entries of at least minEntryBytes each.
bool ReadCount(ByteReader& pack, uint64_t minEntryBytes, int32_t& count) {
  // A texture entry takes at least 4 + 20 = 24 bytes, so a count of 1000 needs 24000 bytes left.
  // In 64 bits the product cannot overflow for the small sizes used here.
  return pack.ReadI32(count) && count >= 0 &&
         static_cast<uint64_t>(count) * minEntryBytes <= pack.Remaining();
}

bool BlockInPack(const ByteReader& pack, int32_t size, int32_t offset) {
  // Widened before adding, since the sum of two large int32_t values could overflow.
  return size > 0 && offset >= 0 &&
         static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) <= pack.Size();
}

template <typename Index, typename ReadValue>
PackStatus ReadPack(ByteReader& pack, Index& index, uint64_t valueBytes, ReadValue readValue) {
  char magic[4];
  if (!pack.Read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
    return PackStatus::BadMagic;
  Index read;
  int32_t count = 0;
  bool ok = ReadCount(pack, kNameLengthBytes + valueBytes, count);
  for (int32_t i = 0; ok && i < count; ++i) {
    std::wstring name;
    typename Index::mapped_type value{};
    ok = ReadName(pack, name) && readValue(pack, value);
    if (ok) read.emplace(std::move(name), std::move(value));
  }
  if (!ok) return PackStatus::Corrupt;
  // Names the index already holds keep their old entry, because merge moves only the missing ones.
  index.merge(read);
  return PackStatus::Ok;
}

bool ReadTexture(ByteReader& pack, TextureIndexEntry& e) {
  if (!pack.ReadI32(e.width) || !pack.ReadI32(e.height) || !pack.ReadI32(e.bitsPerPixel) ||
      !pack.ReadI32(e.dataSize) || !pack.ReadI32(e.dataOffset))
    return false;
  // The block is uploaded as width x height texels of 4 (32 bits) or 3 bytes.
  if (e.width <= 0 || e.height <= 0 || e.width > kMaxTGADimension || e.height > kMaxTGADimension)
    return false;
  // A 64 x 32 texture must have exactly 8192 bytes at 32 bits, or 6144 at another depth. A smaller
  // block would let the upload read past its end.
  int64_t expected = static_cast<int64_t>(e.width) * e.height * (e.bitsPerPixel == 32 ? 4 : 3);
  return e.dataSize == expected && BlockInPack(pack, e.dataSize, e.dataOffset);
}

bool ReadSprites(ByteReader& pack, std::vector<SpriteDef>& sprites) {
  int32_t count = 0;
  if (!ReadCount(pack, kSpriteRecordMinBytes, count)) return false;
  // ReadCount has bounded the count by the bytes left, which also bounds this reservation.
  sprites.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    SpriteDef def;
    int32_t frames = 0;
    if (!ReadName(pack, def.name) || !pack.ReadI32(frames) || !pack.ReadI32(def.x) || !pack.ReadI32(def.y) ||
        !pack.ReadI32(def.width) || !pack.ReadI32(def.height) || !pack.ReadI32(def.delay) ||
        !pack.ReadI32(def.spacing) || !ReadName(pack, def.next))
      return false;
    def.frameCount = ToFrameCount(frames);
    sprites.push_back(std::move(def));
  }
  return true;
}

bool ReadFont(ByteReader& pack, FontIndexEntry& e) {
  for (int32_t& value : e.values)
    if (!pack.ReadI32(value)) return false;
  return true;
}

bool ReadAudio(ByteReader& pack, AudioIndexEntry& e) {
  // The range test comes last because it needs the size and offset read just before it.
  return pack.ReadI32(e.frequency) && pack.ReadI32(e.format) && pack.ReadI32(e.dataSize) &&
         pack.ReadI32(e.dataOffset) && BlockInPack(pack, e.dataSize, e.dataOffset);
}

}  // namespace

PackStatus ReadTextureIndex(ByteReader& pack, TextureIndex& index) {
  // 20 is five 4-byte fields.
  return ReadPack(pack, index, 20, ReadTexture);
}

PackStatus ReadSpriteIndex(ByteReader& pack, SpriteIndex& index) {
  // 4 is the sprite count, the least a sheet can hold.
  return ReadPack(pack, index, 4, ReadSprites);
}

PackStatus ReadFontIndex(ByteReader& pack, FontIndex& index) { return ReadPack(pack, index, 16, ReadFont); }

PackStatus ReadAudioIndex(ByteReader& pack, AudioIndex& index) {
  return ReadPack(pack, index, 16, ReadAudio);
}

}  // namespace Ostrel
