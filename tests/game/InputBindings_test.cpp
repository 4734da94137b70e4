// The game's input bindings: each keyboard action on its key, each joystick action on its slot,
// and button 4 (slot 3) on nothing.

#include "game/InputBindings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputManager.h"
#include "engine/input/Joypad.h"
#include "engine/input/Keyboard.h"

namespace {

TEST(InputBindings, EveryActionOnItsKeyOrSlot) {
  Ostrel::InputManager input(nullptr, true);
  BindGameInput(&input);
  const std::pair<const char*, int> keys[] = {{"move_left", 37}, {"move_right", 39}, {"jump", 38},
                                              {"bumbreak", 40},  {"kick", 17},       {"fire", 32},
                                              {"back", 27}};
  // Keys go down one at a time and the six other actions must stay off, so a key bound to two
  // actions or two swapped keys would fail.
  for (const auto& [action, code] : keys) {
    input.GetKeyboard()->KeyDown(code);
    EXPECT_TRUE(input.IsKeyHeld(action)) << action;
    for (const auto& [other, otherCode] : keys)
      if (otherCode != code) {
        EXPECT_FALSE(input.IsKeyHeld(other)) << action << " " << other;
      }
    input.GetKeyboard()->KeyUp(code);
    // The key is released and the frame ended before the next round, so the next key is tested
    // alone.
    input.GetKeyboard()->EndFrame();
  }
  // The null action marks slot 3 as bound to nothing: no name equals it, so all seven actions must
  // read as not held there.
  const std::pair<const char*, int> pad[] = {{"joy_kick", 0}, {"joy_jump", 1}, {"joy_fire", 2},
                                             {nullptr, 3},    {"joy_up", 4},   {"joy_down", 5},
                                             {"joy_left", 6}, {"joy_right", 7}};
  Ostrel::Joypad* joypad = input.GetJoypad();
  ASSERT_NE(joypad, nullptr);
  for (const auto& [action, slot] : pad) {
    joypad->held[slot] = 1;
    for (const auto& [other, otherSlot] : pad)
      if (other) {
        // Comparing pointers is enough because both loops walk the same array.
        EXPECT_EQ(input.IsPadHeld(other), other == action) << slot << " " << other;
      }
    joypad->held[slot] = 0;
  }
}

}  // namespace
