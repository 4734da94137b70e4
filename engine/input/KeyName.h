#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

// The keyboard layout's name of a virtual key, "invalid key" when it has none.
std::wstring GetKeyName(uint32_t code);
// The display name of a joypad binding.
std::wstring GetPadName();

}  // namespace Ostrel
