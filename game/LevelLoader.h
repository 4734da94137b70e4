#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/SpriteDef.h"
#include "game/LevelParallax.h"
#include "game/LevelWeight.h"

namespace Ostrel {
class SceneManager;
struct TextureRecord;
}  // namespace Ostrel

// Reads a level, requests its texture set and fills g_BlockGrid with one tile sprite per
// covered cell. Owns one reference on the level texture, released when it is destroyed (or when
// another level is loaded through it).
class LevelLoader {
 public:
  LevelLoader() = default;
  ~LevelLoader();
  LevelLoader(const LevelLoader&) = delete;
  LevelLoader& operator=(const LevelLoader&) = delete;

  // True when the level was loaded; the out-parameters are written only then. Runs on the
  // state worker inside the game screen's Enter (requests textures, touches no GL).
  bool LoadLevel(const std::wstring& name, Ostrel::SceneManager* scene, std::vector<LevelWeight>& weights,
                 std::vector<LevelParallax>& parallax, std::wstring& background, int32_t& spawnColumn,
                 int32_t& spawnRow, int32_t& time);

  Ostrel::TextureRecord* GetTexture() const { return texture_; }

 private:
  Ostrel::TextureRecord* texture_ = nullptr;
};

// Gives the cell (column, row) its type, flags and overlay (crack or plunger) from the tile's
// sprite name.
void SetupLevelTile(const Ostrel::SpriteDef& def, int column, int row);
