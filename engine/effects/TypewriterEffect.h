#pragma once

#include <cstddef>

#include "engine/render/EffectBase.h"

namespace Ostrel {

class TextSprite;

// Reveals a text glyph by glyph: all hidden at construction, then one after another until all
// are shown at the end.
class TypewriterEffect : public EffectBase {
 public:
  TypewriterEffect(TextSprite* target, float duration, float delay);
  void Update() override;

 private:
  // Shows glyphs 0 to count - 1, as far as the text has glyphs now (a layout may have made fewer).
  void Reveal(size_t count);

  TextSprite* text_;
};

}  // namespace Ostrel
