#pragma once

#include <cstdint>

namespace Ostrel {

// Slots 0-3 buttons 1-4, 4 up, 5 down, 6 left, 7 right.
class Joypad {
 public:
  static constexpr int kSlots = 8;
  enum Slot { kUp = 4, kDown = 5, kLeft = 6, kRight = 7 };

  Joypad();

  void ButtonsDown(int32_t button);  // button 1-8
  void ButtonUp(int32_t button);
  // Stick position 0..65535 on each axis: the ends press a direction, anything else releases both.
  void Move(int32_t x, int32_t y);
  void EndFrame();

  uint8_t pressed[kSlots] = {};
  uint8_t held[kSlots] = {};
  uint8_t released[kSlots] = {};

 private:
  void Axis(int32_t value, int lowSlot, int highSlot);
};

}  // namespace Ostrel
