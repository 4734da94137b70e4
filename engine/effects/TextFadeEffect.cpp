#include "engine/effects/TextFadeEffect.h"

#include "engine/render/TextSprite.h"

namespace Ostrel {

TextFadeEffect::TextFadeEffect(TextSprite* target, float duration, float delay, float from, float to)
    : EffectBase(target), text_(target) {
  const float a[4] = {from, 0.0f, 0.0f, 0.0f};
  const float b[4] = {to, 0.0f, 0.0f, 0.0f};
  tween_ = std::make_unique<Tween>(a, b, duration, delay);
  text_->SetAlpha(from);
}

void TextFadeEffect::Update() {
  if (!tween_) {
    active_ = false;
    return;
  }
  tween_->Update();
  text_->SetAlpha(tween_->Current(0));
  if (!tween_->IsActive()) {
    text_->SetAlpha(tween_->To()[0]);
    tween_.reset();
    active_ = false;
  }
}

}  // namespace Ostrel
