#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

// An action name bound to a virtual-key code or a joypad slot.
struct InputBinding {
  uint32_t code = 0;
  std::wstring displayName;
  std::string action;
};

}  // namespace Ostrel
