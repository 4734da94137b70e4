#pragma once

#include <cstdint>

#include "game/BlockType.h"

namespace Ostrel {
class AnimationSprite;
}

// Bits of GridCell::flags.
enum GridCellFlag : uint16_t {
  CELL_BOUNCY = 0x1,          // bounces when it lands
  CELL_MOVABLE = 0x2,         // tracked by the update pass: cell changes, resting, falling, walls
  CELL_PUSHABLE = 0x4,        // may be slid sideways by a push
  CELL_FIXED = 0x8,           // a level tile: never cracked or destroyed
  CELL_BOUNCING = 0x10,       // in a bounce after landing; gravity acts on it
  CELL_CHAIN_VISITED = 0x20,  // seen by the chain search
  CELL_ACTIVATED = 0x40,      // vanishes 1200 ms after time
  CELL_CHAINED = 0x80,        // multiplies 1200 ms after time
  CELL_SOLID = 0x100,         // blocks other blocks, the player and projectiles
  CELL_PICKUP = 0x200,        // holds a pickup instead of a block
};

// The flags an emptied cell carries: what a block moving into it keeps.
constexpr uint16_t kEmptyCellFlags = CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE | CELL_BOUNCY;

// One cell of the 20 x 15 field. A zero-initialised cell (flags 0) is what the grid holds before
// any screen empties it; EmptyCell gives the emptied form.
struct GridCell {
  int32_t type = EMPTY;
  int32_t col = 0;
  int32_t row = 0;
  int32_t cracks = 0;  // 0-3; the fourth crack destroys the block
  uint16_t flags = 0;
  Ostrel::AnimationSprite* sprite = nullptr;  // not owned: the scene owns it
  double time = 0.0;                          // tick count (ms) at which the activated or chained state began

  bool Has(uint16_t flag) const { return (flags & flag) != 0; }
};

// Resets a cell to {type 0, col -1, row -1, cracks 0, flags 0x107, no sprite, time 0}.
void EmptyCell(GridCell& cell);
