#include "engine/effects/ScaleEffect.h"

#include "engine/render/SpriteBase.h"

namespace Ostrel {

ScaleEffect::ScaleEffect(SpriteBase* target, float fromX, float fromY, float toX, float toY, float duration,
                         float delay)
    : EffectBase(target), width_(target->GetWidth()), height_(target->GetHeight()) {
  const float a[4] = {fromX, fromY, 0.0f, 0.0f};
  const float b[4] = {toX, toY, 0.0f, 0.0f};
  tween_ = std::make_unique<Tween>(a, b, duration, delay);
  target_->SetSize(width_ * fromX, height_ * fromY);
}

void ScaleEffect::Update() {
  if (!tween_) {
    active_ = false;
    return;
  }
  tween_->Update();
  target_->SetSize(width_ * tween_->Current(0), height_ * tween_->Current(1));
  if (!tween_->IsActive()) {
    target_->SetSize(width_ * tween_->To()[0], height_ * tween_->To()[1]);
    tween_.reset();
    active_ = false;
  }
}

}  // namespace Ostrel
