#pragma once

#include <cstdint>
#include <string>

// A BLOCK line: a tile of the level's texture set with its bottom-left cell.
struct LevelBlock {
  int32_t column = 0;
  int32_t row = 0;
  std::wstring sprite;  // sprite definition name in the level's texture set
};
