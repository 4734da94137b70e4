#pragma once

namespace Platform {
class Window;
}

namespace Ostrel {

// Exists once the GL context is made; the frame swaps buffers through it.
class RenderContext {
 public:
  explicit RenderContext(Platform::Window* window) : window_(window) {}
  void SwapBuffers();

 private:
  Platform::Window* window_;
};

}  // namespace Ostrel
