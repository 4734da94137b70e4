#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/SpriteDef.h"
#include "game/BlockType.h"
#include "game/LevelWeight.h"

namespace Ostrel {
struct TextureRecord;
}

// The sprites of the falling block types and the level's weights for random blocks. The game
// screen loads it in Enter and unloads it in Leave (both on the state worker); the other calls
// come from play on the main thread, never at the same time.
class BlockFactory {
 public:
  BlockFactory() = default;
  ~BlockFactory();
  BlockFactory(const BlockFactory&) = delete;
  BlockFactory& operator=(const BlockFactory&) = delete;

  // Requests PD_BLOCKS and PD_BLOCKS_ANIMATED and fills the sprite map.
  void Load();
  // Releases each sheet texture held (once) and empties both maps.
  void Unload();

  // A copy of the type's definition; the default definition for a type without one.
  Ostrel::SpriteDef GetBlockSprite(int32_t type) const;
  // Replaces the weight map; weights of 0 or less are skipped.
  void SetWeights(const std::vector<LevelWeight>& weights);
  // A type drawn by weight from one random draw: roll 1-100 against the cumulative weights;
  // STANDARD where the weights leave a roll uncovered.
  BlockType RandomType() const;
  // The type of a WEIGHT name (whole, case-sensitive); every unknown name is STANDARD.
  static BlockType TypeFromName(const std::wstring& name);

  const std::map<int64_t, BlockType>& GetWeightMap() const { return weightMap_; }

 private:
  std::map<int32_t, Ostrel::SpriteDef> sprites_;
  Ostrel::TextureRecord* blocks_ = nullptr;
  Ostrel::TextureRecord* blocksAnimated_ = nullptr;
  // Cumulative weight -> the type whose share ends there; 64-bit so no level can overflow it.
  std::map<int64_t, BlockType> weightMap_;
};
