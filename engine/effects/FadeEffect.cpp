/*
 * Sets the starting alpha at once in the constructor, then passes the first component of each
 * tweened value to the sprite.
 */
#include "engine/effects/FadeEffect.h"

#include "engine/render/ColorSprite.h"

namespace Ostrel {

FadeEffect::FadeEffect(ColorSprite* target, float duration, float delay, float from, float to)
    : EffectBase(target), sprite_(target) {
  StartTween(from, 0.0f, to, 0.0f, duration, delay);
  sprite_->SetAlpha(from);
}

void FadeEffect::Update() {
  StepTween([this](const float* v) { sprite_->SetAlpha(v[0]); });
}

}  // namespace Ostrel
