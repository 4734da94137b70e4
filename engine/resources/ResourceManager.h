#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ImageData.h"
#include "engine/core/ScriptTable.h"
#include "engine/core/SoundData.h"
#include "engine/core/SpriteDef.h"
#include "engine/resources/FontGlyphTable.h"
#include "engine/resources/PackIndex.h"
#include "engine/util/Singleton.h"

namespace Ostrel {

// Reads the engine's content by name: loose files under data/ first when useLooseFiles is on,
// else (or when no loose file serves) the four packs data/TEXTURES.OPAK, SPRITES.OPAK, FONTS.OPAK
// and AUDIO.OPAK. Paths are relative to the working directory. The indexes are filled once at
// start-up and only read afterwards, so look-ups from several threads need no lock.
class ResourceManager : public Singleton<ResourceManager> {
 public:
  // Read the pack indexes; the kernel calls them once at start-up, in this order.
  void LoadTextureIndex();
  void LoadSpriteIndex();
  void LoadFontIndex();
  void LoadAudioIndex();

  // Each gives an empty result (no pixels, no sprites, all zeros, no data) with a log line when
  // the resource is nowhere or its name is refused. The caller owns the returned blocks.
  ImageData GetTexture(const std::wstring& name);
  std::vector<SpriteDef> GetSprites(const std::wstring& name);
  FontGlyphTable GetFont(const std::wstring& name);
  SoundData GetSound(const std::wstring& name);
  // Runs the particle chunk (data/particles/<name>.prt, else data/PARTICLES.OPAK) and reads the
  // global table of that name: the particle keys it set with the right types, or an empty table.
  ScriptTable GetParticleDef(const std::wstring& name);
  // Runs the language chunk (data/languages/<name>.lang, else data/<name>.OPAK).
  void LoadLanguage(const std::wstring& name);

  // A block of a pack, or null when the pack is missing or the block lies outside it.
  std::unique_ptr<uint8_t[]> ReadTextureData(int32_t size, int32_t offset);
  std::unique_ptr<uint8_t[]> ReadAudioData(int32_t size, int32_t offset);

  bool useLooseFiles = false;

 private:
  friend class Singleton<ResourceManager>;
  ResourceManager() = default;
  ~ResourceManager() = default;

  TextureIndex textures_;
  SpriteIndex sprites_;
  FontIndex fonts_;
  AudioIndex audio_;
};

}  // namespace Ostrel
