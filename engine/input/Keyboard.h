#pragma once

#include <cstdint>
#include <vector>

namespace Ostrel {

class InputReceiver;

// Per virtual-key code: pressed (went down this frame), held, released (went up this frame).
class Keyboard {
 public:
  static constexpr int kKeys = 256;

  void KeyDown(int32_t code);
  void KeyUp(int32_t code);
  // Clears this frame's pressed and released flags.
  void EndFrame();
  // Like EndFrame, and keys that went down this frame count as not held.
  void ClearFrameKeys();

  uint8_t pressed[kKeys] = {};
  uint8_t held[kKeys] = {};
  uint8_t released[kKeys] = {};
  std::vector<int32_t> pressedThisFrame;
  std::vector<int32_t> releasedThisFrame;
  InputReceiver* textReceiver = nullptr;
};

}  // namespace Ostrel
