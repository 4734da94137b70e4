#pragma once

#include <cstdint>

namespace Platform {
class Window;
}

namespace Ostrel {

// Buttons 0 left, 1 right, 2 middle; the pointer relative to the client centre, y up.
class Mouse {
 public:
  explicit Mouse(Platform::Window* window) : window_(window) {}

  // x, y in client pixels (y down).
  void SetPosition(int32_t x, int32_t y);
  void EndFrame();

  uint8_t pressed[3] = {};
  uint8_t held[3] = {};
  uint8_t released[3] = {};
  int32_t wheel = 0;
  int32_t x = 0;
  int32_t y = 0;

 private:
  Platform::Window* window_;
};

}  // namespace Ostrel
