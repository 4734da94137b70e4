#pragma once

#include <string>

struct SDL_Window;

namespace Testing {

// A hidden window of our own with a current GL context (compatibility profile), made straight
// through SDL; both go with this object, while SDL's video system stays up.
class GlWindow {
 public:
  GlWindow(const char* title, int width, int height);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  bool IsOpen() const { return context_ != nullptr; }
  // What SDL said when the window or its context could not be made.
  const std::string& Error() const { return error_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string error_;
};

}  // namespace Testing
