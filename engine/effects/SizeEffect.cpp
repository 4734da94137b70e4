#include "engine/effects/SizeEffect.h"

#include "engine/render/SpriteBase.h"

namespace Ostrel {

SizeEffect::SizeEffect(SpriteBase* target, float fromWidth, float fromHeight, float toWidth, float toHeight,
                       float duration, float delay)
    : EffectBase(target) {
  const float a[4] = {fromWidth, fromHeight, 0.0f, 0.0f};
  const float b[4] = {toWidth, toHeight, 0.0f, 0.0f};
  tween_ = std::make_unique<Tween>(a, b, duration, delay);
  target_->SetSize(fromWidth, fromHeight);
}

void SizeEffect::Update() {
  if (!tween_) {
    active_ = false;
    return;
  }
  tween_->Update();
  target_->SetSize(tween_->Current(0), tween_->Current(1));
  if (!tween_->IsActive()) {
    target_->SetSize(tween_->To()[0], tween_->To()[1]);
    tween_.reset();
    active_ = false;
  }
}

}  // namespace Ostrel
