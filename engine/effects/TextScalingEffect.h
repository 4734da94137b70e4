#pragma once

#include "engine/effects/ValueTweenEffect.h"
#include "engine/render/TextSprite.h"

namespace Ostrel {

// Changes a text's scale; the text is laid out again on every update.
class TextScalingEffect : public ValueTweenEffect<TextSprite, &TextSprite::SetTextScale> {
 public:
  using ValueTweenEffect::ValueTweenEffect;
};

}  // namespace Ostrel
