/*
 * Drives a text's alpha from the first channel of a tween; the second stays 0.
 */
#include "engine/effects/TextFadeEffect.h"

#include "engine/render/TextSprite.h"

namespace Ostrel {

TextFadeEffect::TextFadeEffect(TextSprite* target, float duration, float delay, float from, float to)
    : EffectBase(target), text_(target) {
  StartTween(from, 0.0f, to, 0.0f, duration, delay);
  // Applied before the first Update.
  text_->SetAlpha(from);
}

void TextFadeEffect::Update() {
  StepTween([this](const float* v) { text_->SetAlpha(v[0]); });
}

}  // namespace Ostrel
