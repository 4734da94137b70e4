/*
 * Reads the first joystick through SDL and lets a JoystickTracker turn the readings into messages.
 * Present opens the device, StartCapture allows polling, and Poll returns nothing until both have
 * succeeded. The device, the capture flag and the tracker are shared by these calls, and Close
 * resets them.
 */
#include "platform/Joystick.h"

#include <SDL.h>

#include "platform/Video.h"

namespace Platform {
namespace {

SDL_Joystick* g_device = nullptr;
bool g_capturing = false;
uint32_t g_lastPoll = 0;
JoystickTracker g_tracker;

JoystickReading Read() {
  JoystickReading r;
  for (int b = 0; b < 4 && b < SDL_JoystickNumButtons(g_device); ++b)
    if (SDL_JoystickGetButton(g_device, b)) r.buttons |= static_cast<uint8_t>(1 << b);
  // With fewer than two axes the reading keeps its centred default of 32768.
  if (SDL_JoystickNumAxes(g_device) >= 2) {
    r.x = JoystickTracker::AxisPosition(SDL_JoystickGetAxis(g_device, 0));
    r.y = JoystickTracker::AxisPosition(SDL_JoystickGetAxis(g_device, 1));
  }
  // A pressed hat overrides the stick, each axis on its own: up and left together set both x and y
  // to 0.
  if (SDL_JoystickNumHats(g_device) > 0) {
    Uint8 hat = SDL_JoystickGetHat(g_device, 0);
    if (hat & SDL_HAT_LEFT) r.x = 0;
    if (hat & SDL_HAT_RIGHT) r.x = 65535;
    if (hat & SDL_HAT_UP) r.y = 0;
    if (hat & SDL_HAT_DOWN) r.y = 65535;
  }
  return r;
}

}  // namespace

bool Joystick::Present() {
  if (g_device) return true;
  if (!VideoStarted() || SDL_NumJoysticks() < 1) return false;
  g_device = SDL_JoystickOpen(0);
  return g_device != nullptr;
}

void Joystick::StartCapture() {
  if (Present()) g_capturing = true;
}

std::vector<Message> Joystick::Poll(uint32_t now) {
  if (!g_capturing || !g_device) return {};
  // Unsigned subtraction stays right when the tick count wraps: from FFFFFFF6 hex to 10 is 20 ms.
  if (static_cast<uint32_t>(now - g_lastPoll) < kPollPeriodMs) return {};
  g_lastPoll = now;
  SDL_JoystickUpdate();
  return g_tracker.Update(Read());
}

void Joystick::Close() {
  g_capturing = false;
  if (g_device) SDL_JoystickClose(g_device);
  g_device = nullptr;
  // The next device is compared with a centred stick and no buttons, not with the old one's last
  // state.
  g_tracker = JoystickTracker();
}

}  // namespace Platform
