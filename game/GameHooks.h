#pragma once

#include <cstdint>

#include "game/GamePhase.h"

class BlockEffects;
struct GridCell;

// What the player and the projectiles call back into the game for: the rules that change the
// grid, the phase of play, the effects and the HUD's scaffold counter. The game screen is the one
// implementation; the callers hold it without knowing the screen.
class GameHooks {
 public:
  virtual GamePhase GetPhase() const = 0;
  virtual BlockEffects& GetBlockEffects() = 0;
  virtual void SpawnBlock(bool falling, int32_t col, int32_t row, bool fadeIn) = 0;
  // dir 0 left, 1 right, 2 down (goal plungers only).
  virtual void PushBlock(GridCell& cell, int32_t dir) = 0;
  // True when the block was destroyed.
  virtual bool CrackBlock(GridCell& cell, int32_t amount) = 0;
  virtual void DestroyBlock(GridCell& cell, bool dropPickup, bool toss) = 0;
  virtual void ShowScaffoldCount(int32_t count) = 0;
  // The player was crushed in grid row `row`.
  virtual void RequestReincarnation(int32_t row) = 0;

 protected:
  ~GameHooks() = default;
};
