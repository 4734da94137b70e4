#pragma once

#include <cstdint>

// The kind of a grid cell's content, stored in GridCell::type. 1-17 are falling blocks drawn
// from the block sheets; 18-30 are level tiles whose sprites come from the level's texture set.
enum BlockType : int32_t {
  EMPTY = 0,
  STANDARD = 1,
  SCAFFOLD = 2,
  SCAFFOLD_T5 = 3,
  SCAFFOLD_T4 = 4,
  SCAFFOLD_T3 = 5,
  STAR = 6,
  ROCKET = 7,
  BOMB = 8,
  HELMUT = 9,
  PARABOMB = 10,
  KICK = 11,
  BLUE = 12,
  ACTIVATOR_BLUE = 13,
  RED = 14,
  ACTIVATOR_RED = 15,
  FART = 16,
  REINCARNATION = 17,
  GREEN_ACTIVATOR = 18,
  GREEN = 19,
  YELLOW_ACTIVATOR = 20,
  YELLOW = 21,
  PINK_ACTIVATOR = 22,
  PINK = 23,
  PURPLE_ACTIVATOR = 24,
  PURPLE = 25,
  GOAL_LEFT = 26,
  GOAL_RIGHT = 27,
  GOAL_VERTICAL = 28,
  TRAPDOOR = 29,
  FURNACE = 30,
};
