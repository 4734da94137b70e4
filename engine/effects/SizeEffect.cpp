/*
 * Tweens width and height as absolute sizes, so the size the sprite had before is neither used nor
 * kept.
 */
#include "engine/effects/SizeEffect.h"

#include "engine/render/SpriteBase.h"

namespace Ostrel {

SizeEffect::SizeEffect(SpriteBase* target, float fromWidth, float fromHeight, float toWidth, float toHeight,
                       float duration, float delay)
    : EffectBase(target) {
  StartTween(fromWidth, fromHeight, toWidth, toHeight, duration, delay);
  // The start size applies at once, before the first Update.
  target_->SetSize(fromWidth, fromHeight);
}

void SizeEffect::Update() {
  StepTween([this](const float* v) { target_->SetSize(v[0], v[1]); });
}

}  // namespace Ostrel
