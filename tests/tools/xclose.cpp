// Asks a top-level X window, found by its title, to close, as a window manager's close box does.
// Usage: xclose "<title>" [timeout seconds]; exits 0 once the request was sent.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Depth-first search that tests a window before its children and stops at the first exact title
// match. It returns 0 when nothing below the window matches, which the loop in main takes as "not
// there yet". The name and the child list are allocated by Xlib, so both are freed here.
Window FindByTitle(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    bool match = title == name;
    XFree(name);
    if (match) return window;
  }
  Window root, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = FindByTitle(display, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: xclose <title> [timeout-seconds]\n");
    return 2;
  }
  const std::string title = argv[1];
  const int timeout = argc > 2 ? std::atoi(argv[2]) : 10;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xclose: no display\n");
    return 2;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
  Window window = 0;
  // The deadline is tested only after a failed search, so even a timeout of 0 gets one full look
  // at the window tree.
  while (!(window = FindByTitle(display, DefaultRootWindow(display), title))) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "xclose: no window titled '%s'\n", title.c_str());
      XCloseDisplay(display);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // Format 32 makes the data travel as longs, which is why the atom goes into data.l.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  // XSendEvent only queues the request on this side; the flush sends it before the connection
  // closes.
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
