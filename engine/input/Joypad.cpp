#include "engine/input/Joypad.h"

#include "platform/Joystick.h"

namespace Ostrel {

Joypad::Joypad() { Platform::Joystick::StartCapture(); }

void Joypad::ButtonsDown(int32_t button) {
  uint32_t slot = static_cast<uint32_t>(button - 1);
  if (slot < kSlots) pressed[slot] = held[slot] = 1;
}

void Joypad::ButtonUp(int32_t button) {
  uint32_t slot = static_cast<uint32_t>(button - 1);
  if (slot < kSlots) {
    released[slot] = 1;
    held[slot] = 0;
  }
}

void Joypad::Axis(int32_t value, int lowSlot, int highSlot) {
  if (value == 0) {
    pressed[lowSlot] = held[lowSlot] = 1;
  } else if (value == 65535) {
    pressed[highSlot] = held[highSlot] = 1;
  } else {
    // Only a direction that was held is released, so a stick move on the other axis or a
    // resting pad does not report releases of directions nobody pressed.
    for (int slot : {lowSlot, highSlot}) {
      if (held[slot]) released[slot] = 1;
      held[slot] = 0;
    }
  }
}

void Joypad::Move(int32_t x, int32_t y) {
  Axis(x, kLeft, kRight);
  Axis(y, kUp, kDown);
}

void Joypad::EndFrame() {
  for (int s = 0; s < kSlots; ++s) pressed[s] = released[s] = 0;
}

}  // namespace Ostrel
