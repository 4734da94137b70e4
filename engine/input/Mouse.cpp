/*
 * Converts pointer pixels to centred coordinates and clears the per-frame button and wheel state.
 */
#include "engine/input/Mouse.h"

#include "engine/render/RenderCaps.h"
#include "platform/Window.h"

namespace Ostrel {

void Mouse::SetPosition(int32_t px, int32_t py) {
  int width = 0, height = 0;
  if (window_) {
    window_->GetClientSize(width, height);
  } else {
    width = RenderCaps::GetInstance()->viewportWidth;
    height = RenderCaps::GetInstance()->viewportHeight;
  }
  // In a client of 800 by 600, pixel (0, 0) becomes (-400, 300).
  x = px - width / 2;
  y = height / 2 - py;
}

void Mouse::EndFrame() {
  for (int b = 0; b < 3; ++b) pressed[b] = released[b] = 0;
  wheel = 0;
}

}  // namespace Ostrel
