#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/LevelBlock.h"
#include "game/LevelParallax.h"
#include "game/LevelWeight.h"

// A parsed level; every list in file order.
struct LevelData {
  static constexpr int32_t kDefaultSpawnColumn = 5;
  static constexpr int32_t kDefaultSpawnRow = 1;
  static constexpr int32_t kDefaultTime = 120;

  std::vector<LevelBlock> blocks;
  std::vector<LevelWeight> weights;
  std::vector<LevelParallax> parallax;
  std::wstring background;  // sheet of the backdrop; empty: none
  std::wstring texture;     // texture set; empty stands for "PD_LEVEL_BLOCKS_ANIMATED"
  int32_t spawnColumn = kDefaultSpawnColumn;
  int32_t spawnRow = kDefaultSpawnRow;
  int32_t time = kDefaultTime;  // seconds
};
