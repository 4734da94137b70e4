/*
 * Opens a hidden SDL window with an OpenGL context step by step; a failed step keeps SDL's message
 * and ends the constructor, and the destructor releases only what was made.
 */
#include "support/GlWindow.h"

#include <SDL.h>

#include "platform/KeepLoaded.h"

namespace Testing {

GlWindow::GlWindow(const char* title, int width, int height) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  // Must come before the context is created, which reads it.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = SDL_GetError();
    return;
  }
  Platform::KeepLoadedLibraries();
}

GlWindow::~GlWindow() {
  // The context goes before the window it was made for.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

}  // namespace Testing
