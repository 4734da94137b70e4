#pragma once

#include <cstdint>

// The game's sound effects by number; SoundName gives the resource each one loads.
enum SoundId : int32_t {
  SOUND_BLOCK_BOUNCE = 0,
  SOUND_BLOCK_DESTROYED = 1,
  SOUND_BLOCK_MULTIPLY = 2,
  SOUND_PICKUP_POWERUP = 3,
  SOUND_PICKUP_STAR = 4,
  SOUND_PLAYER_CRUSHED = 5,
  SOUND_PLAYER_GROW = 6,
  SOUND_PLAYER_WALK = 7,  // looping
  SOUND_PLAYER_JUMP = 8,
  SOUND_PLAYER_HIT = 9,
  SOUND_TIMEUP = 10,
  SOUND_ALARM = 11,
  SOUND_MENU_SELECT = 12,
  SOUND_MENU_DESELECT = 13,
  SOUND_MENU_BLOWOUT = 14,
  SOUND_FART1 = 15,  // looping
  SOUND_FART2 = 16,  // looping
  SOUND_ROCKET = 17,
  SOUND_THROW = 18,
  SOUND_STARPOWER = 19,  // looping
  SOUND_EXPLOSION = 20,
  SOUND_LOSE = 21,
  SOUND_WIN = 22,
  SOUND_SCORE = 23,  // looping
  SOUND_REIN = 24,
  SOUND_PAUSE = 25,
  SOUND_SPLASH = 26,
  SOUND_FASTCLOCK = 27,  // looping
};

constexpr int kSoundIdCount = 28;

// The resource name of an id ("block_bounce" ...); null outside 0-27.
const wchar_t* SoundName(int id);
