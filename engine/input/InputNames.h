#pragma once

#include <cstdint>

namespace Ostrel {

struct InputName {
  const char* name;
  int32_t code;
};

// Names of keys, mouse buttons and joypad slots.
extern const InputName KEY_NAMES[51];
extern const InputName MOUSE_BUTTON_NAMES[3];
extern const InputName JOYPAD_NAMES[8];

}  // namespace Ostrel
