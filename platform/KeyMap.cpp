/*
 * Translates between SDL keys and Windows virtual-key numbers through one constant table that is
 * searched in both directions. From SDL, a Latin letter is decided by the layout's keycode and
 * everything else by scancode in the table. Going back, only the table is used and the first row
 * with the number wins. Key names are built on that reverse lookup, so they name the key of the
 * row it finds.
 */
#include "platform/KeyMap.h"

#include <string>

namespace Platform {
namespace {

// Each scancode has one row, but several rows may share a number: both Shift keys give 16, and
// Return and keypad Enter both give 13. Row order therefore decides the reverse lookup, which
// gives the left Shift for 16 and the main Return for 13.
struct KeyRow {
  SDL_Scancode scancode;
  int32_t vk;
};

// Positional keys. Letters come first so the reverse lookup finds them.
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_A, 'A'},
    {SDL_SCANCODE_B, 'B'},
    {SDL_SCANCODE_C, 'C'},
    {SDL_SCANCODE_D, 'D'},
    {SDL_SCANCODE_E, 'E'},
    {SDL_SCANCODE_F, 'F'},
    {SDL_SCANCODE_G, 'G'},
    {SDL_SCANCODE_H, 'H'},
    {SDL_SCANCODE_I, 'I'},
    {SDL_SCANCODE_J, 'J'},
    {SDL_SCANCODE_K, 'K'},
    {SDL_SCANCODE_L, 'L'},
    {SDL_SCANCODE_M, 'M'},
    {SDL_SCANCODE_N, 'N'},
    {SDL_SCANCODE_O, 'O'},
    {SDL_SCANCODE_P, 'P'},
    {SDL_SCANCODE_Q, 'Q'},
    {SDL_SCANCODE_R, 'R'},
    {SDL_SCANCODE_S, 'S'},
    {SDL_SCANCODE_T, 'T'},
    {SDL_SCANCODE_U, 'U'},
    {SDL_SCANCODE_V, 'V'},
    {SDL_SCANCODE_W, 'W'},
    {SDL_SCANCODE_X, 'X'},
    {SDL_SCANCODE_Y, 'Y'},
    {SDL_SCANCODE_Z, 'Z'},
    {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_1, '1'},
    {SDL_SCANCODE_2, '2'},
    {SDL_SCANCODE_3, '3'},
    {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'},
    {SDL_SCANCODE_6, '6'},
    {SDL_SCANCODE_7, '7'},
    {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'},
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_F1, 112},
    {SDL_SCANCODE_F2, 113},
    {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116},
    {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_F7, 118},
    {SDL_SCANCODE_F8, 119},
    {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},
    {SDL_SCANCODE_F11, 122},
    {SDL_SCANCODE_F12, 123},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

}  // namespace

int32_t VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode) {
  // SDLK_a to SDLK_z are consecutive, so the offset carries over: SDLK_c is 2 past SDLK_a and
  // gives 'C', 67. This must come before the table, or a French layout's A key, which sits at
  // SDL_SCANCODE_Q, would give 'Q'.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<int32_t>('A' + (keycode - SDLK_a));
  // Also serves letter keys whose layout yields no Latin letter: with a Cyrillic keycode, the key
  // at SDL_SCANCODE_A still gives 'A' by its position.
  for (const auto& row : kKeys)
    if (row.scancode == scancode) return row.vk;
  return 0;
}

// A number shared by two keys gives the earlier row, so 18 gives the left Alt. No row holds 0, so
// the "no code" result of VirtualKeyFromSdl comes back as unknown.
SDL_Scancode ScancodeFromVirtualKey(uint32_t vk) {
  for (const auto& row : kKeys)
    if (static_cast<uint32_t>(row.vk) == vk) return row.scancode;
  return SDL_SCANCODE_UNKNOWN;
}

std::wstring GetKeyName(uint32_t vk) {
  SDL_Scancode scancode = ScancodeFromVirtualKey(vk);
  // SDL returns an empty string for a scancode it has no name for, so both kinds of failure meet
  // in the check below.
  const char* name = scancode == SDL_SCANCODE_UNKNOWN ? "" : SDL_GetScancodeName(scancode);
  if (!name || !*name) return L"invalid key";
  std::wstring wide;
  // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended into a huge
  // or negative wide character.
  for (const char* p = name; *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
  return wide;
}

}  // namespace Platform
