#include "platform/Video.h"

#include <SDL.h>

#include <cstdio>

namespace Platform {
namespace {
bool g_started = false;
}

bool StartVideo() {
  if (g_started) return true;
  // SDL's own handlers turn SIGINT and SIGTERM into its quit event, which ends the main loop
  // the way closing the window does (a signal the parent ignored stays ignored).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) != 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return false;
  }
  g_started = true;
  return true;
}

void StopVideo() {
  if (!g_started) return;
  SDL_Quit();
  g_started = false;
}

bool VideoStarted() { return g_started; }

}  // namespace Platform
