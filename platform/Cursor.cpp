/*
 * Passes a show or hide request from any thread to SDL through one atomic value, where a newer
 * request replaces one not yet applied.
 */
#include "platform/Cursor.h"

#include <SDL.h>

#include <atomic>

namespace Platform {
namespace {
// -1 nothing requested, 0 hide, 1 show.
std::atomic<int> g_request{-1};
}  // namespace

void ShowCursor(bool visible) { g_request = visible ? 1 : 0; }

void ApplyCursorRequest() {
  // Reads and clears in one step, so a request made meanwhile is kept for the next call.
  int request = g_request.exchange(-1);
  if (request >= 0) SDL_ShowCursor(request ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace Platform
