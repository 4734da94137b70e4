#pragma once

#include <memory>
#include <string>

#include "engine/render/TextureParams.h"

namespace Ostrel {
class ImageComponent;
class TextComponent;
}  // namespace Ostrel

// The translucent window of the menu screens and the heading at its top.
class MenuWindow {
 public:
  // Fades in to 40 % in a second while it grows out of its centre to its own size in half a second.
  static std::unique_ptr<Ostrel::ImageComponent> Make(Ostrel::TextureParams params);
  // The same, growing to `width` by `height`.
  static std::unique_ptr<Ostrel::ImageComponent> Make(Ostrel::TextureParams params, float width,
                                                      float height);
  // `text` in the heading font at the window's top.
  static std::unique_ptr<Ostrel::TextComponent> Heading(const std::wstring& text);
};
