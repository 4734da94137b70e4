/*
 * Checks the translation of SDL keys to Windows virtual-key numbers, and the names given to those
 * numbers. A table drives the first test, one key per row. The second test compares names with
 * each other and with the fallback text, so it does not depend on the wording of a real key's
 * name.
 */
#include "platform/KeyMap.h"

#include <gtest/gtest.h>

TEST(KeyMap, SdlKeysGiveWindowsVirtualKeys) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int32_t vk;
  };
  // Left and right Ctrl both give 17, so the side is lost; the last row shows that an unknown key
  // gives 0.
  const Case cases[] = {
      {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 17},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 17},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 16},
      {SDL_SCANCODE_RALT, SDLK_RALT, 18},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
      {SDL_SCANCODE_UP, SDLK_UP, 38},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
      {SDL_SCANCODE_KP_4, SDLK_KP_4, 100},
      {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 111},
      {SDL_SCANCODE_F1, SDLK_F1, 112},
      {SDL_SCANCODE_F12, SDLK_F12, 123},
      {SDL_SCANCODE_7, SDLK_7, '7'},
      {SDL_SCANCODE_A, SDLK_a, 'A'},
      // Letters follow the layout: the key at Q's place typing 'a' is A.
      {SDL_SCANCODE_Q, SDLK_a, 'A'},
      {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::VirtualKeyFromSdl(c.scancode, c.keycode), c.vk) << c.vk;
}

TEST(KeyMap, KeyNames) {
  EXPECT_NE(Platform::GetKeyName(37), L"invalid key");
  EXPECT_NE(Platform::GetKeyName(37), Platform::GetKeyName(100));  // the arrow, not the numeric pad's 4
  EXPECT_EQ(Platform::GetKeyName(255), L"invalid key");
}
