#pragma once

namespace Platform {

// Starts SDL's video, event and joystick systems once; false when there is no display.
bool StartVideo();
// Shuts SDL down (restoring any changed display mode).
void StopVideo();
bool VideoStarted();

}  // namespace Platform
