#pragma once

#include <cstdint>
#include <vector>

#include "platform/JoystickTracker.h"

namespace Platform {

// Joystick 1: present or not, and once captured, polled every 50 ms by the event pump.
class Joystick {
 public:
  // Whether a joystick answers now (opens it on first success).
  static bool Present();
  // Starts sending its events through the pump.
  static void StartCapture();
  // The events of a poll when 50 ms have passed since the last one; called by the pump.
  static std::vector<Message> Poll(uint32_t now);
  // Closes the device and stops the capture.
  static void Close();

  static constexpr uint32_t kPollPeriodMs = 50;
};

}  // namespace Platform
