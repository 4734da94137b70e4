#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel {

enum KernelEventType : uint32_t {
  Activate = 0,
  Deactivate = 1,
  Resize = 2,
  Character = 3,
  KeyDown = 4,
  KeyUp = 5,
  MouseButtonDown = 6,
  MouseButtonUp = 7,
  MouseMove = 8,
  MouseWheel = 9,
  PadButtonsDown = 10,
  PadButtonUp = 11,
  PadMove = 12,
  Quit = 13,
  TogglePause = 14,
  ActivateState = 15,
};

// Window input for the kernel, or a screen's request (quit, pause, activate a screen).
struct KernelEvent {
  uint32_t type = 0;
  std::vector<std::wstring> strings;
  std::vector<int32_t> ints;

  KernelEvent() = default;
  explicit KernelEvent(uint32_t eventType) : type(eventType) {}
};

}  // namespace Ostrel
