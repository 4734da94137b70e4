/*
 * Merges posted messages, joystick events and SDL window events into one locked queue, which
 * PeekMessage empties one message at a time. Translate turns an SDL event into no, one or several
 * messages and posts them to the same queue, so they come out in the order they were added. SDL
 * and the joystick are asked only when the queue is empty.
 */
#include "platform/EventPump.h"

#include <SDL.h>

#include <deque>
#include <mutex>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Joystick.h"
#include "platform/KeyMap.h"
#include "platform/Video.h"

namespace Platform {
namespace {

std::mutex g_mutex;
std::deque<Message> g_queue;

bool TakeQueued(Message& out) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_queue.empty()) return false;
  out = std::move(g_queue.front());
  g_queue.pop_front();
  return true;
}

// Returns -1 for other buttons, such as the side ones, and Translate then posts nothing.
int32_t MouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// One code point per Character event.
void PostText(const char* utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  // The lead byte tells how many continuation bytes follow, and the mask strips its length bits.
  // For the bytes C3 A9, extra is 1, C3 gives 3, and 3 shifted left by 6 plus 29 hex makes E9. The
  // inner loop stops at a byte that is not a continuation, so a cut-off sequence does not run past
  // the final zero.
  while (*p) {
    int32_t c = *p;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) c &= (0x3F >> extra);
    ++p;
    for (int k = 0; k < extra && (*p & 0xC0) == 0x80; ++k, ++p) c = (c << 6) | (*p & 0x3F);
    PostMessage(Message::Event(EventType::Character, {c}));
  }
}

void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      PostQuit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          PostMessage(Message::Event(EventType::Activate));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          PostMessage(Message::Event(EventType::Deactivate));
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          PostMessage(Message::Event(EventType::Resize, {e.window.data1, e.window.data2}));
          break;
        case SDL_WINDOWEVENT_CLOSE:
          PostQuit();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int32_t vk = VirtualKeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym);
      // Keys without a virtual key code give 0 and are dropped.
      if (vk)
        PostMessage(Message::Event(e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp, {vk}));
      break;
    }
    case SDL_TEXTINPUT:
      PostText(e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int32_t button = MouseButton(e.button.button);
      if (button >= 0)
        PostMessage(Message::Event(
            e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp, {button}));
      break;
    }
    case SDL_MOUSEMOTION:
      PostMessage(Message::Event(EventType::MouseMove, {e.motion.x, e.motion.y}));
      break;
    case SDL_MOUSEWHEEL: {
      // SDL reports flipped wheels with the sign reversed; this undoes it.
      int32_t notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      // One notch counts as 120, as in Windows wheel messages, so two notches give 240.
      if (notches) PostMessage(Message::Event(EventType::MouseWheel, {notches * 120}));
      break;
    }
    default:
      break;
  }
}

}  // namespace

void PostMessage(Message message) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_queue.push_back(std::move(message));
}

void PostQuit() { PostMessage(Message::Quit()); }

void ClearMessages() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_queue.clear();
}

bool PeekMessage(Message& out) {
  if (TakeQueued(out)) return true;
  // Before video starts only posted messages are delivered.
  if (!VideoStarted()) return false;
  ApplyCursorRequest();
  for (auto& m : Joystick::Poll(GetTickCount())) PostMessage(std::move(m));
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    Translate(e);
    // Stops at the first event that yields a message; later ones stay in SDL's queue for the next
    // call. Ignored events yield none, so the loop goes on.
    if (TakeQueued(out)) return true;
  }
  // Delivers joystick messages when SDL had no event.
  return TakeQueued(out);
}

}  // namespace Platform
