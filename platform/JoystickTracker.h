#pragma once

#include <cstdint>
#include <vector>

#include "platform/Message.h"

namespace Platform {

// One poll of joystick 1: buttons 1-4 as bits 0-3, stick position 0..65535 on each axis.
struct JoystickReading {
  uint8_t buttons = 0;
  uint16_t x = 32768;
  uint16_t y = 32768;
};

// Turns successive polls into the pad events, sent only on change: PadButtonsDown with every
// held button when one goes down, one PadButtonUp per released button, PadMove when the stick moves.
class JoystickTracker {
 public:
  std::vector<Message> Update(const JoystickReading& reading);

  // An SDL axis value (-32768..32767) as 0..65535. Sticks seldom reach the ends, so the
  // outer tenth of each side counts as the end itself.
  static uint16_t AxisPosition(int axis);

 private:
  JoystickReading last_;
};

}  // namespace Platform
