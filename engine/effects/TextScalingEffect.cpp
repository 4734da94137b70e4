/*
 * Drives a text's scale from the first channel of a tween; the second stays 0.
 */
#include "engine/effects/TextScalingEffect.h"

#include "engine/render/TextSprite.h"

namespace Ostrel {

TextScalingEffect::TextScalingEffect(TextSprite* target, float duration, float delay, float from, float to)
    : EffectBase(target), text_(target) {
  StartTween(from, 0.0f, to, 0.0f, duration, delay);
  // The start scale applies before the first Update.
  text_->SetTextScale(from);
}

void TextScalingEffect::Update() {
  StepTween([this](const float* v) { text_->SetTextScale(v[0]); });
}

}  // namespace Ostrel
