#include "engine/effects/FadeEffect.h"

#include "engine/render/ColorSprite.h"

namespace Ostrel {

FadeEffect::FadeEffect(ColorSprite* target, float duration, float delay, float from, float to)
    : EffectBase(target), sprite_(target) {
  const float a[4] = {from, 0.0f, 0.0f, 0.0f};
  const float b[4] = {to, 0.0f, 0.0f, 0.0f};
  tween_ = std::make_unique<Tween>(a, b, duration, delay);
  sprite_->SetAlpha(from);
}

void FadeEffect::Update() {
  if (!tween_) {
    active_ = false;
    return;
  }
  tween_->Update();
  sprite_->SetAlpha(tween_->Current(0));
  if (!tween_->IsActive()) {
    sprite_->SetAlpha(tween_->To()[0]);
    tween_.reset();
    active_ = false;
  }
}

}  // namespace Ostrel
