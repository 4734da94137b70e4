/*
 * Decides from environment variables whether an error box can be answered, and shows one through
 * SDL only then.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdlib>

namespace Platform {
namespace {
// A variable that is set but empty counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
}  // namespace

bool CanShowDialogs() {
  if (Set("CI") || Set("OSTREL_TEST_MODE")) return false;
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

void ShowMessageBox(const std::string& caption, const std::string& text) {
  if (!CanShowDialogs()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace Platform
