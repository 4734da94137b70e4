/*
 * Draws a quad with its own corner colours by wrapping the base class's drawing in a GL colour
 * array.
 */
#include "engine/render/ColorSprite.h"

#include <GL/gl.h>

namespace Ostrel {

void ColorSprite::Draw(double ms) {
  if (IsClear()) return;
  glColorPointer(4, GL_FLOAT, 0, colors_);
  glEnableClientState(GL_COLOR_ARRAY);
  SpriteBase::Draw(ms);
  // Left enabled, the array would also colour later draws.
  glDisableClientState(GL_COLOR_ARRAY);
}

void ColorSprite::SetColor(Color color) {
  for (Color& corner : colors_) corner = color;
}

void ColorSprite::SetAlpha(float alpha) {
  for (Color& corner : colors_) corner.a = alpha;
}

}  // namespace Ostrel
