/*
 * Sets flags per key and lists the codes touched, so that ending a frame clears just those.
 */
#include "engine/input/Keyboard.h"

#include "engine/input/InputReceiver.h"

namespace Ostrel {

void Keyboard::KeyDown(int32_t code) {
  // A key already held is ignored, which filters out auto-repeat.
  if (code < 0 || code >= kKeys || held[code]) return;
  if (textReceiver) {
    textReceiver->OnKeyDown(code);
    // held stays 0 here, so repeats keep reaching the receiver.
    return;
  }
  pressed[code] = 1;
  held[code] = 1;
  pressedThisFrame.push_back(code);
}

void Keyboard::KeyUp(int32_t code) {
  if (code < 0 || code >= kKeys) return;
  released[code] = 1;
  held[code] = 0;
  releasedThisFrame.push_back(code);
}

void Keyboard::EndFrame() {
  for (int32_t code : pressedThisFrame) pressed[code] = 0;
  for (int32_t code : releasedThisFrame) released[code] = 0;
  pressedThisFrame.clear();
  releasedThisFrame.clear();
}

void Keyboard::ClearFrameKeys() {
  // Must come before EndFrame, which empties the list.
  for (int32_t code : pressedThisFrame) held[code] = 0;
  EndFrame();
}

}  // namespace Ostrel
