/*
 * Passes the buffer swap on to the window, if there is one.
 */
#include "engine/render/RenderContext.h"

#include "platform/Window.h"

namespace Ostrel {

void RenderContext::SwapBuffers() {
  if (window_) window_->SwapBuffers();
}

}  // namespace Ostrel
