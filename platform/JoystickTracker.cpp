/*
 * Compares each joystick reading with the one before and reports only the differences. Within one
 * update, presses come first, then releases, then movement. The reading is stored at the end, so
 * the next call compares against it.
 */
#include "platform/JoystickTracker.h"

namespace Platform {

uint16_t JoystickTracker::AxisPosition(int axis) {
  int value = axis + 32768;
  if (value < 0) value = 0;
  if (value > 65535) value = 65535;
  // A tenth is 6553, so shifted values up to 6553 become 0 and those from 58982 become 65535. An
  // axis of -30000 shifts to 2768 and gives 0.
  constexpr int kTenth = 65535 / 10;
  if (value <= kTenth) return 0;
  if (value >= 65535 - kTenth) return 65535;
  return static_cast<uint16_t>(value);
}

std::vector<Message> JoystickTracker::Update(const JoystickReading& reading) {
  std::vector<Message> out;
  const uint8_t buttons = reading.buttons & 0x0F;
  // If button 1 was held and button 2 goes down, pressed holds only button 2, but the message
  // lists 1 and 2.
  const uint8_t pressed = buttons & ~last_.buttons;
  const uint8_t released = last_.buttons & ~buttons;
  if (pressed) {
    std::vector<int32_t> held;
    for (int b = 0; b < 4; ++b)
      if (buttons & (1 << b)) held.push_back(b + 1);
    out.push_back(Message::Event(EventType::PadButtonsDown, held));
  }
  for (int b = 0; b < 4; ++b)
    if (released & (1 << b)) out.push_back(Message::Event(EventType::PadButtonUp, {b + 1}));
  if (reading.x != last_.x || reading.y != last_.y)
    out.push_back(Message::Event(EventType::PadMove, {reading.x, reading.y}));
  last_ = reading;
  last_.buttons = buttons;
  return out;
}

}  // namespace Platform
