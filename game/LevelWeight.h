#pragma once

#include <cstdint>
#include <string>

// A WEIGHT line: a block-type name and its percentage share of the random spawns.
struct LevelWeight {
  std::wstring name;
  int32_t weight = 0;
};
