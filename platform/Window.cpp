/*
 * Owns the SDL window and its OpenGL context, and publishes the window last created through
 * Current. The calls go in the order Create, CreateContext, Show, then SwapBuffers for each frame.
 * Create starts the video system itself, while Destroy leaves it running. A full-screen request
 * that finds no usable mode becomes a normal window, whose frame Show subtracts from the requested
 * size. Destroy may be called repeatedly, and the destructor relies on that.
 */
#include "platform/Window.h"

#include <cstdio>

#include "platform/EventPump.h"
#include "platform/KeepLoaded.h"
#include "platform/Video.h"

namespace Platform {
namespace {
Window* g_current = nullptr;
}

Window* Window::Current() { return g_current; }

Window::~Window() { Destroy(); }

WindowError Window::Create(const WindowSpec& spec) {
  if (!StartVideo()) return WindowError::Setup;

  // GL attributes apply to windows and contexts made afterwards, so they are set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, spec.depthBits);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, spec.colorBits >= 32 ? 8 : 0);

  fullscreen_ = false;
  outerWidth_ = outerHeight_ = 0;
  SDL_DisplayMode mode{};
  bool modeFound = false;
  if (spec.fullscreen) {
    // Only an exact mode of the requested size keeps the pixel-for-pixel layout.
    for (int i = 0, n = SDL_GetNumDisplayModes(0); i < n; ++i) {
      SDL_DisplayMode m;
      // SDL lists modes of one size with the deepest colour and then the highest refresh rate
      // first, so the first match is the one to take.
      if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w == spec.width && m.h == spec.height &&
          SDL_BITSPERPIXEL(m.format) >= 24) {
        mode = m;
        modeFound = true;
        break;
      }
    }
  }

  // Windowed (and the full-screen fallback): an ordinary overlapped window with a sizing border.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (modeFound ? 0 : SDL_WINDOW_RESIZABLE);
  window_ = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, spec.width,
                             spec.height, flags);
  if (!window_) {
    std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
    return WindowError::Driver;
  }
  // The display mode is chosen before the switch, because SDL_WINDOW_FULLSCREEN changes the
  // display to the mode stored for the window.
  if (modeFound && SDL_SetWindowDisplayMode(window_, &mode) == 0 &&
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0) {
    fullscreen_ = true;
  } else if (spec.fullscreen) {
    // Reached when no mode matched and also when the switch failed. In the second case the window
    // was created without a sizing border, so it is added here.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // The fallback's outer size (frame included) is the requested size; the frame is known
    // once the window shows.
    outerWidth_ = spec.width;
    outerHeight_ = spec.height;
  }
  SDL_SetWindowTitle(window_, spec.title.c_str());
  g_current = this;
  return WindowError::None;
}

WindowError Window::CreateContext() {
  if (!window_) return WindowError::Driver;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    std::fprintf(stderr, "SDL_GL_CreateContext failed: %s\n", SDL_GetError());
    return WindowError::Driver;
  }
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    return WindowError::Driver;
  }
  // Comes after the context is made, since the GL driver is loaded by then and is among the
  // libraries to keep.
  KeepLoadedLibraries();
  return WindowError::None;
}

void Window::Show() {
  if (!window_) return;
  SDL_ShowWindow(window_);
  int top = 0, left = 0, bottom = 0, right = 0;
  // Only the fallback has an outer size above 0. With 1024 x 768 and borders of 1 left, 1 right,
  // 30 top and 1 bottom, the client area becomes 1022 x 737. Borders that would leave no client
  // area change nothing.
  if (outerWidth_ > 0 && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
      left + right < outerWidth_ && top + bottom < outerHeight_)
    SDL_SetWindowSize(window_, outerWidth_ - left - right, outerHeight_ - top - bottom);
  // The window system reports no size when a window first shows; the engine needs one.
  int width = 0, height = 0;
  GetClientSize(width, height);
  PostMessage(Message::Event(EventType::Resize, {width, height}));
}

void Window::SwapBuffers() {
  if (window_ && context_) SDL_GL_SwapWindow(window_);
}

void Window::Destroy() {
  if (context_) {
    // The context is released from the thread before it is deleted, and it goes before the window
    // it draws to.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    // Leaving full screen restores the desktop's display mode.
    if (fullscreen_) SDL_SetWindowFullscreen(window_, 0);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  fullscreen_ = false;
  outerWidth_ = outerHeight_ = 0;
  // Another Window may have been created since, and its entry must stay.
  if (g_current == this) g_current = nullptr;
}

void Window::GetClientSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GetWindowSize(window_, &width, &height);
}

void Window::GetDrawableSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void* Window::GetProcAddress(const char* name) const { return SDL_GL_GetProcAddress(name); }

// The interval belongs to the current context, so this gives false until CreateContext has
// succeeded.
bool Window::SetSwapInterval(int interval) { return context_ && SDL_GL_SetSwapInterval(interval) == 0; }

void Window::SetIcon(const unsigned char* rgba, int width, int height) {
  if (!window_ || !rgba) return;
  // The surface borrows the caller's pixels, in tightly packed rows: 32 pixels take 128 bytes. SDL
  // keeps its own copy for the icon, so the surface can be freed at once and rgba is needed only
  // during the call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height,
                                                            32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

}  // namespace Platform
