/*
 * Finds textures, sprites, fonts, sounds, particle definitions and languages by name. The loaders
 * fill one map per pack through LoadIndex; texture and audio entries hold only sizes and offsets,
 * and ReadBlock fetches the bytes on request. GetTexture, GetSprites and GetSound try a loose file
 * first if useLooseFiles is on, then the map. Particles and languages bypass the maps and run Lua
 * chunks through the script manager.
 */
#include "engine/resources/ResourceManager.h"

#include <cstdio>
#include <new>

#include "engine/resources/ByteReader.h"
#include "engine/resources/FileAccess.h"
#include "engine/resources/FontGlyphReader.h"
#include "engine/resources/ResourceName.h"
#include "engine/resources/SpriteDefinitionReader.h"
#include "engine/resources/TgaReader.h"
#include "engine/resources/WAVLoader.h"
#include "engine/script/ScriptManager.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {
namespace {

// A pack file and the words its log lines use for what it holds.
struct Pack {
  // Relative, and opened again by ReadBlock after start-up, so the working directory must not
  // change in between.
  const char* path;
  const char* kind;     // "Loading <kind> from binary resource..."
  const char* counted;  // "Found <n> <counted>."
};

constexpr Pack kTexturePack{"data/TEXTURES.OPAK", "textures", "textures"};
constexpr Pack kSpritePack{"data/SPRITES.OPAK", "sprites", "sprites"};
constexpr Pack kFontPack{"data/FONTS.OPAK", "fonts", "fonts"};
constexpr Pack kAudioPack{"data/AUDIO.OPAK", "audio", "audio files"};

// Every key a particle definition may set, with its type.
ScriptTable ParticleKeys() {
  // This list goes to ReadTable as the set of keys to look for, so a key missing here is not read
  // from a definition.
  ScriptTable keys;
  auto add = [&keys](ScriptProperty::Type type, std::initializer_list<const char*> names) {
    for (const char* name : names) keys.emplace_back(type, name);
  };
  add(ScriptProperty::kString, {"Texture", "SpriteId"});
  add(ScriptProperty::kNumber,
      {"Frame", "Width", "Height", "MaxParticles", "GenerationRate", "GenerationFrequency", "LifeSpan"});
  // Makes 7 x 3 = 21 keys, from PositionX to MaxDeviationZ.
  for (const char* vector :
       {"Position", "Velocity", "Acceleration", "MinSpread", "MaxSpread", "MinDeviation", "MaxDeviation"})
    for (const char* axis : {"X", "Y", "Z"})
      keys.emplace_back(ScriptProperty::kNumber, std::string(vector) + axis);
  add(ScriptProperty::kString, {"ColorHex"});
  add(ScriptProperty::kBoolean, {"Looping"});
  add(ScriptProperty::kString,
      {"Effects", "RandomColorEffectParams", "ResizeEffectParams", "RotateEffectParams"});
  return keys;
}

// The index entry of the name; null, with a log line, when the pack does not list it.
template <typename Index>
const typename Index::mapped_type* FindEntry(const Index& index, const std::wstring& name) {
  auto found = index.find(name);
  // Points into the map, so it holds only while the entry stays there; the indexes do not change
  // after start-up.
  if (found != index.end()) return &found->second;
  Log(1, "No resource found by the name %s", ToNarrow(name).c_str());
  return nullptr;
}

// Reads one pack's index with the reader given, logging progress; false when the pack cannot be
// opened.
template <typename Index, typename Reader>
bool LoadIndex(const Pack& pack, Index& index, Reader reader) {
  Log(0, "Loading %s from binary resource...", pack.kind);
  FilePtr file(std::fopen(pack.path, "rb"));
  if (!file) return false;
  ByteReader in(file.get());
  // A wrong magic gets no line of its own; an index that was empty is then reported with 0
  // entries. The result tells only whether the file could be opened.
  if (reader(in, index) == PackStatus::Corrupt) Log(1, "Corrupt resource pack '%s'.", pack.path);
  Log(0, "Found %d %s.", static_cast<int>(index.size()), pack.counted);
  return true;
}

// The packs other than the textures report a missing file on standard output.
void PrintMissingPack(const char* what) {
  std::printf("Failed to open binary %s file!\n", what);
  // Flushed so that the message appears at once even when standard output is buffered.
  std::fflush(stdout);
}

// Opens the pack anew on each call, so threads reading at the same time share no file position.
std::unique_ptr<uint8_t[]> ReadBlock(const char* path, int32_t size, int32_t offset) {
  if (size <= 0 || offset < 0) return nullptr;
  FilePtr file(std::fopen(path, "rb"));
  if (!file) return nullptr;
  // Compared before allocating: in a 1000-byte pack, offset 900 with size 101 is refused.
  if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) > FileSize(file.get())) return nullptr;
  // With nothrow, a failed allocation ends in the same null result as a failed read.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
  if (!block || fseeko(file.get(), offset, SEEK_SET) != 0 ||
      std::fread(block.get(), 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size))
    return nullptr;
  return block;
}

}  // namespace

void ResourceManager::LoadTextureIndex() {
  if (!LoadIndex(kTexturePack, textures_, ReadTextureIndex)) Log(1, "Failed to open TEXTURES.OPAK!");
}

void ResourceManager::LoadSpriteIndex() {
  if (!LoadIndex(kSpritePack, sprites_, ReadSpriteIndex)) PrintMissingPack("sprites");
}

void ResourceManager::LoadFontIndex() {
  if (!LoadIndex(kFontPack, fonts_, ReadFontIndex)) PrintMissingPack("fonts");
}

void ResourceManager::LoadAudioIndex() {
  if (!LoadIndex(kAudioPack, audio_, ReadAudioIndex)) PrintMissingPack("audio");
}

ImageData ResourceManager::GetTexture(const std::wstring& name) {
  // The name becomes part of a path below, so it is checked before anything is opened.
  if (!IsSafeResourceName(name)) return {};
  if (useLooseFiles) {
    ImageData image = LoadTGA(L"data/textures/" + name + L".tga");
    // An image without pixels counts as no loose file, and the search goes on in the pack.
    if (image.pixels) return image;
  }
  const TextureIndexEntry* entry = FindEntry(textures_, name);
  if (!entry) return {};
  ImageData image;
  image.width = entry->width;
  image.height = entry->height;
  image.bitsPerPixel = entry->bitsPerPixel;
  image.dataSize = entry->dataSize;
  image.dataOffset = entry->dataOffset;
  // May be null although the size fields are filled in, so callers have to test pixels rather than
  // width or height.
  image.pixels = ReadTextureData(entry->dataSize, entry->dataOffset);
  return image;
}

std::vector<SpriteDef> ResourceManager::GetSprites(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return {};
  if (useLooseFiles) {
    std::vector<SpriteDef> defs = LoadSpriteDefinitions(L"data/sprites/" + name + L".sdt");
    if (!defs.empty()) return defs;
  }
  const std::vector<SpriteDef>* sheet = FindEntry(sprites_, name);
  // Returns a copy, so a caller may change its list without touching the shared index.
  return sheet ? *sheet : std::vector<SpriteDef>();
}

FontGlyphTable ResourceManager::GetFont(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return FontGlyphTable{};
  // Loose fonts have no fallback; the pack lists fonts but holds no glyphs for them.
  if (useLooseFiles) return LoadFontGlyphs(L"data/fonts/" + name + L".dat");
  FindEntry(fonts_, name);  // only reports a font the pack does not list
  return FontGlyphTable{};
}

SoundData ResourceManager::GetSound(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return {};
  if (useLooseFiles) {
    SoundData data;
    // Loads into a SoundData of its own, so nothing left by a failed Load reaches the pack result.
    if (WAVLoader().Load(L"data/audio/" + name + L".wav", data)) return data;
  }
  const AudioIndexEntry* entry = FindEntry(audio_, name);
  if (!entry) return {};
  SoundData data;
  data.dataSize = entry->dataSize;
  data.frequency = entry->frequency;
  data.data = ReadAudioData(entry->dataSize, entry->dataOffset);
  data.format = entry->format;
  return data;
}

ScriptTable ResourceManager::GetParticleDef(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return {};
  ScriptManager* script = ScriptManager::GetInstance();
  std::string narrow = ToNarrow(name);
  // Loose, the name picks both the file and the table: "fire" runs data/particles/fire.prt and
  // reads the table fire. Packed, one chunk serves all names and the name picks only the table.
  std::string path = useLooseFiles ? "data/particles/" + narrow + ".prt" : "data/PARTICLES.OPAK";
  // Run and read under one hold of the Lua lock, so no other chunk runs in between.
  std::lock_guard<std::recursive_mutex> guard(script->GetLock());
  // The chunk runs again on each request, so the table is read from globals it has just set. The
  // mutex is recursive, so script calls that lock it again on this thread do not deadlock.
  if (!script->RunFile(path)) return {};
  ScriptTable table = ParticleKeys();
  if (!script->ReadTable(narrow, table)) return {};
  return table;
}

void ResourceManager::LoadLanguage(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return;
  std::string narrow = ToNarrow(name);
  // Both modes use one chunk per language: "english" runs data/languages/english.lang or
  // data/english.OPAK.
  ScriptManager::GetInstance()->RunFile(useLooseFiles ? "data/languages/" + narrow + ".lang"
                                                      : "data/" + narrow + ".OPAK");
}

std::unique_ptr<uint8_t[]> ResourceManager::ReadTextureData(int32_t size, int32_t offset) {
  // The offset counts from the start of the pack, so an index entry's dataSize and dataOffset can
  // be passed unchanged.
  return ReadBlock(kTexturePack.path, size, offset);
}

std::unique_ptr<uint8_t[]> ResourceManager::ReadAudioData(int32_t size, int32_t offset) {
  return ReadBlock(kAudioPack.path, size, offset);
}

}  // namespace Ostrel
