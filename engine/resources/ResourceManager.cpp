#include "engine/resources/ResourceManager.h"

#include <cstdio>
#include <new>

#include "engine/audio/WAVLoader.h"
#include "engine/resources/ByteReader.h"
#include "engine/resources/FileAccess.h"
#include "engine/resources/FontGlyphReader.h"
#include "engine/resources/ResourceName.h"
#include "engine/resources/SpriteDefinitionReader.h"
#include "engine/resources/TgaReader.h"
#include "engine/script/ScriptManager.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {
namespace {

constexpr const char* kTexturePack = "data/TEXTURES.OPAK";
constexpr const char* kSpritePack = "data/SPRITES.OPAK";
constexpr const char* kFontPack = "data/FONTS.OPAK";
constexpr const char* kAudioPack = "data/AUDIO.OPAK";

// Every key a particle definition may set, with its type.
ScriptTable ParticleKeys() {
  ScriptTable keys;
  auto add = [&keys](ScriptProperty::Type type, std::initializer_list<const char*> names) {
    for (const char* name : names) keys.emplace_back(type, name);
  };
  add(ScriptProperty::kString, {"Texture", "SpriteId"});
  add(ScriptProperty::kNumber,
      {"Frame", "Width", "Height", "MaxParticles", "GenerationRate", "GenerationFrequency", "LifeSpan"});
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

void ReportMissing(const std::wstring& name) {
  Log(1, "No resource found by the name %s", ToNarrow(name).c_str());
}

// Reads one pack's index with the reader given; false when the pack cannot be opened.
template <typename Index, typename Reader>
bool LoadIndex(const char* path, Index& index, Reader reader) {
  FilePtr file(std::fopen(path, "rb"));
  if (!file) return false;
  ByteReader pack(file.get());
  if (reader(pack, index) == PackStatus::Corrupt) Log(1, "Corrupt resource pack '%s'.", path);
  return true;
}

std::unique_ptr<uint8_t[]> ReadBlock(const char* path, int32_t size, int32_t offset) {
  if (size <= 0 || offset < 0) return nullptr;
  FilePtr file(std::fopen(path, "rb"));
  if (!file) return nullptr;
  if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) > FileSize(file.get())) return nullptr;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
  if (!block || fseeko(file.get(), offset, SEEK_SET) != 0 ||
      std::fread(block.get(), 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size))
    return nullptr;
  return block;
}

}  // namespace

std::atomic<ResourceManager*> ResourceManager::instance_{nullptr};
std::mutex ResourceManager::instanceLock_;

ResourceManager* ResourceManager::GetInstance() {
  ResourceManager* manager = instance_.load();
  if (manager) return manager;
  std::lock_guard<std::mutex> guard(instanceLock_);
  if (!instance_.load()) instance_.store(new ResourceManager());
  return instance_.load();
}

ResourceManager* ResourceManager::Existing() { return instance_.load(); }

void ResourceManager::DestroyInstance() {
  std::lock_guard<std::mutex> guard(instanceLock_);
  delete instance_.exchange(nullptr);
}

void ResourceManager::LoadTextureIndex() {
  Log(0, "Loading textures from binary resource...");
  if (!LoadIndex(kTexturePack, textures_, ReadTextureIndex)) {
    Log(1, "Failed to open TEXTURES.OPAK!");
    return;
  }
  Log(0, "Found %d textures.", static_cast<int>(textures_.size()));
}

void ResourceManager::LoadSpriteIndex() {
  Log(0, "Loading sprites from binary resource...");
  if (!LoadIndex(kSpritePack, sprites_, ReadSpriteIndex)) {
    std::fputs("Failed to open binary sprites file!\n", stdout);
    std::fflush(stdout);
    return;
  }
  Log(0, "Found %d sprites.", static_cast<int>(sprites_.size()));
}

void ResourceManager::LoadFontIndex() {
  Log(0, "Loading fonts from binary resource...");
  if (!LoadIndex(kFontPack, fonts_, ReadFontIndex)) {
    std::fputs("Failed to open binary fonts file!\n", stdout);
    std::fflush(stdout);
    return;
  }
  Log(0, "Found %d fonts.", static_cast<int>(fonts_.size()));
}

void ResourceManager::LoadAudioIndex() {
  Log(0, "Loading audio from binary resource...");
  if (!LoadIndex(kAudioPack, audio_, ReadAudioIndex)) {
    std::fputs("Failed to open binary audio file!\n", stdout);
    std::fflush(stdout);
    return;
  }
  Log(0, "Found %d audio files.", static_cast<int>(audio_.size()));
}

ImageData ResourceManager::GetTexture(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return {};
  if (useLooseFiles) {
    ImageData image = LoadTGA(L"data/textures/" + name + L".tga");
    if (image.pixels) return image;
  }
  auto found = textures_.find(name);
  if (found == textures_.end()) {
    ReportMissing(name);
    return {};
  }
  const TextureIndexEntry& entry = found->second;
  ImageData image;
  image.width = entry.width;
  image.height = entry.height;
  image.bitsPerPixel = entry.bitsPerPixel;
  image.dataSize = entry.dataSize;
  image.dataOffset = entry.dataOffset;
  image.pixels = ReadTextureData(entry.dataSize, entry.dataOffset);
  return image;
}

std::vector<SpriteDef> ResourceManager::GetSprites(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return {};
  if (useLooseFiles) {
    std::vector<SpriteDef> defs = LoadSpriteDefinitions(L"data/sprites/" + name + L".sdt");
    if (!defs.empty()) return defs;
  }
  auto found = sprites_.find(name);
  if (found == sprites_.end()) {
    ReportMissing(name);
    return {};
  }
  return found->second;
}

FontGlyphTable ResourceManager::GetFont(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return FontGlyphTable{};
  // Loose fonts have no fallback; the pack lists fonts but holds no glyphs for them.
  if (useLooseFiles) return LoadFontGlyphs(L"data/fonts/" + name + L".dat");
  if (fonts_.find(name) == fonts_.end()) ReportMissing(name);
  return FontGlyphTable{};
}

SoundData ResourceManager::GetSound(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return {};
  if (useLooseFiles) {
    std::unique_ptr<SoundLoaderBase> loader = std::make_unique<WAVLoader>();
    SoundData data;
    if (loader->Load(L"data/audio/" + name + L".wav", data)) return data;
  }
  auto found = audio_.find(name);
  if (found == audio_.end()) {
    ReportMissing(name);
    return {};
  }
  const AudioIndexEntry& entry = found->second;
  SoundData data;
  data.dataSize = entry.dataSize;
  data.frequency = entry.frequency;
  data.data = ReadAudioData(entry.dataSize, entry.dataOffset);
  data.format = entry.format;
  return data;
}

ScriptTable ResourceManager::GetParticleDef(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return {};
  ScriptManager* script = ScriptManager::GetInstance();
  std::string narrow = ToNarrow(name);
  std::string path = useLooseFiles ? "data/particles/" + narrow + ".prt" : "data/PARTICLES.OPAK";
  // Run and read under one hold of the Lua lock, so no other chunk runs in between.
  std::lock_guard<std::recursive_mutex> guard(script->GetLock());
  if (!script->RunFile(path)) return {};
  ScriptTable table = ParticleKeys();
  if (!script->ReadTable(narrow, table)) return {};
  return table;
}

void ResourceManager::LoadLanguage(const std::wstring& name) {
  if (!IsSafeResourceName(name)) return;
  std::string narrow = ToNarrow(name);
  ScriptManager::GetInstance()->RunFile(useLooseFiles ? "data/languages/" + narrow + ".lang"
                                                      : "data/" + narrow + ".OPAK");
}

std::unique_ptr<uint8_t[]> ResourceManager::ReadTextureData(int32_t size, int32_t offset) {
  return ReadBlock(kTexturePack, size, offset);
}

std::unique_ptr<uint8_t[]> ResourceManager::ReadAudioData(int32_t size, int32_t offset) {
  return ReadBlock(kAudioPack, size, offset);
}

}  // namespace Ostrel
