#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace Platform {

// Windows virtual-key code of an SDL key (letters follow the keyboard layout, other keys
// their position); left and right modifiers give the generic Shift, Control and Alt codes.
// 0 for keys without a code.
int32_t VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode);

// The scancode of a virtual-key code, SDL_SCANCODE_UNKNOWN when none.
SDL_Scancode ScancodeFromVirtualKey(uint32_t vk);

// The keyboard layout's name of a virtual key, "invalid key" when it has none.
std::wstring GetKeyName(uint32_t vk);

}  // namespace Platform
