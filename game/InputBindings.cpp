#include "game/InputBindings.h"

#include <cstdint>

#include "engine/input/InputManager.h"

namespace {

struct KeyBinding {
  const char* action;
  uint32_t code;  // virtual-key code
};

// Arrows, Ctrl, space bar, Escape.
constexpr KeyBinding kKeys[] = {{"move_left", 37}, {"move_right", 39}, {"jump", 38}, {"bumbreak", 40},
                                {"kick", 17},      {"fire", 32},       {"back", 27}};
// Stick directions are slots 4-7, buttons 1-3 slots 0-2; button 4 (slot 3) is bound to nothing.
constexpr KeyBinding kPad[] = {{"joy_up", 4},   {"joy_down", 5}, {"joy_left", 6}, {"joy_right", 7},
                               {"joy_kick", 0}, {"joy_jump", 1}, {"joy_fire", 2}};

}  // namespace

void BindGameInput(Ostrel::InputManager* input) {
  if (!input) return;
  for (const KeyBinding& key : kKeys) input->BindKey(key.code, key.action);
  for (const KeyBinding& pad : kPad) input->BindPad(pad.code, pad.action);
}
