/*
 * Turns a sound id into a resource name by using it as a direct index into one table, so the names
 * must stand in the enum's order: id 17 gives "rocket".
 */
#include "game/SoundId.h"

namespace {

// A name too many does not compile, but a missing one leaves a null entry at the end.
constexpr const wchar_t* kSoundNames[kSoundIdCount] = {
    L"block_bounce",
    L"block_destroyed",
    L"block_multiply",
    L"pickup_powerup",
    L"pickup_star",
    L"player_crushed",
    L"player_grow",
    L"player_walk",
    L"player_jump",
    L"player_hit",
    L"timeup",
    L"alarm",
    L"menu_select",
    L"menu_deselect",
    L"menu_blowout",
    L"fart1",
    L"fart2",
    L"rocket",
    L"throw",
    L"starpower",
    L"explosion",
    L"lose",
    L"win",
    L"score",
    L"rein",
    L"pause",
    L"splash",
    L"fastclock",
};

}  // namespace

const wchar_t* SoundName(int id) {
  if (id < 0 || id >= kSoundIdCount) return nullptr;
  return kSoundNames[id];
}
