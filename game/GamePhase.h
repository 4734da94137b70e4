#pragma once

#include <cstdint>

// The phases of play on the game screen.
enum class GamePhase : int32_t {
  Playing = 0,         // input to the player, random spawns, level timer
  GameOver = 1,        // time ran out; waits for "fire"
  Won = 2,             // time bonus counting, then waits for "fire"
  WaitingForFire = 3,  // a tutorial window is open; "fire" dismisses it
  Intro = 4,           // the level notices, 3000 ms or until "fire"
  Paused = 5,          // the pause menu is open
};
