#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

// Input event numbers, the same as the engine's kernel event types 0-12.
enum class EventType : uint32_t {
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
};

// One message of the pump: either an input event with its integer arguments, or the quit
// message that ends the main loop (closing the window posts it).
struct Message {
  bool quit = false;
  EventType type = EventType::Activate;
  std::vector<int32_t> ints;

  static Message Quit() {
    Message m;
    m.quit = true;
    return m;
  }
  static Message Event(EventType type, std::vector<int32_t> ints = {}) {
    Message m;
    m.type = type;
    m.ints = std::move(ints);
    return m;
  }
};

}  // namespace Platform
