#pragma once

#include "engine/effects/ValueTweenEffect.h"
#include "engine/render/ColorSprite.h"

namespace Ostrel {

// Changes the alpha of a coloured sprite's four corners.
class FadeEffect : public ValueTweenEffect<ColorSprite, &ColorSprite::SetAlpha> {
 public:
  using ValueTweenEffect::ValueTweenEffect;
};

}  // namespace Ostrel
