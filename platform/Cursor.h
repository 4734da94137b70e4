#pragma once

namespace Platform {

// Shows or hides the mouse pointer; safe from any thread, applied by the main thread's pump.
void ShowCursor(bool visible);
// Applies the latest request; called on the main thread.
void ApplyCursorRequest();

}  // namespace Platform
