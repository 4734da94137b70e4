#pragma once

#include <SDL.h>

#include <string>

namespace Platform {

struct WindowSpec {
  std::string title;  // UTF-8
  int width = 1024;
  int height = 768;
  int colorBits = 32;
  int depthBits = 24;
  bool fullscreen = false;
};

enum class WindowError {
  None,
  Setup,   // the video system could not start (no display)
  Driver,  // window, pixel format or GL context could not be made
};

// The one application window with its OpenGL compatibility-profile context.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Makes the window, hidden. Full screen changes the display mode to width x height at the
  // colour depth; when no such mode can be set the window is a centred, resizable one whose
  // outer size (frame included, once shown) is width x height. Windowed: a centred, resizable
  // window whose client area is width x height.
  WindowError Create(const WindowSpec& spec);
  // Makes the GL context current on the calling thread (the main thread).
  WindowError CreateContext();
  void Show();
  void SwapBuffers();
  void Destroy();

  bool IsFullscreen() const { return fullscreen_; }
  void GetClientSize(int& width, int& height) const;
  void GetDrawableSize(int& width, int& height) const;
  void* GetProcAddress(const char* name) const;
  // 1 for vertical sync; false when the driver offers no swap control.
  bool SetSwapInterval(int interval);
  // Sets the window icon from RGBA8 pixels.
  void SetIcon(const unsigned char* rgba, int width, int height);

  SDL_Window* Handle() const { return window_; }

  // The window the pump and the cursor serve, null when none is open.
  static Window* Current();

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool fullscreen_ = false;
  int outerWidth_ = 0;  // the full-screen fallback's outer size, 0 otherwise
  int outerHeight_ = 0;
};

}  // namespace Platform
