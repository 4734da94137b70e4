/*
 * Gets key names from the platform layer and gives joypad bindings one fixed name.
 */
#include "engine/input/KeyName.h"

#include "platform/KeyMap.h"

namespace Ostrel {

std::wstring GetKeyName(uint32_t code) { return Platform::GetKeyName(code); }

std::wstring GetPadName() { return L"Mouse"; }

}  // namespace Ostrel
