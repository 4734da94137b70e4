#include "engine/effects/SlideEffect.h"

#include "engine/render/SpriteBase.h"

namespace Ostrel {

SlideEffect::SlideEffect(SpriteBase* target, Vector3 from, Vector3 to, float duration, float delay)
    : EffectBase(target) {
  const float a[4] = {from.x, from.y, 0.0f, 0.0f};
  const float b[4] = {to.x, to.y, 0.0f, 0.0f};
  tween_ = std::make_unique<Tween>(a, b, duration, delay);
  target_->x = from.x;
  target_->y = from.y;
}

void SlideEffect::Update() {
  if (!tween_) {
    active_ = false;
    return;
  }
  tween_->Update();
  target_->x = tween_->Current(0);
  target_->y = tween_->Current(1);
  if (!tween_->IsActive()) {
    target_->x = tween_->To()[0];
    target_->y = tween_->To()[1];
    tween_.reset();
    active_ = false;
  }
}

}  // namespace Ostrel
