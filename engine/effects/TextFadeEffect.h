#pragma once

#include "engine/effects/ValueTweenEffect.h"
#include "engine/render/TextSprite.h"

namespace Ostrel {

// Changes a text's alpha.
class TextFadeEffect : public ValueTweenEffect<TextSprite, &TextSprite::SetAlpha> {
 public:
  using ValueTweenEffect::ValueTweenEffect;
};

}  // namespace Ostrel
