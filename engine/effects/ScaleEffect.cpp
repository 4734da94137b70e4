/*
 * Multiplies the width and height stored at construction by two tweened factors.
 */
#include "engine/effects/ScaleEffect.h"

#include "engine/render/SpriteBase.h"

namespace Ostrel {

ScaleEffect::ScaleEffect(SpriteBase* target, float fromX, float fromY, float toX, float toY, float duration,
                         float delay)
    : EffectBase(target), width_(target->GetWidth()), height_(target->GetHeight()) {
  StartTween(fromX, fromY, toX, toY, duration, delay);
  // The base size was read before this call, so it is unscaled: width 200 with fromX 0.5 becomes
  // 100.
  target_->SetSize(width_ * fromX, height_ * fromY);
}

void ScaleEffect::Update() {
  StepTween([this](const float* v) { target_->SetSize(width_ * v[0], height_ * v[1]); });
}

}  // namespace Ostrel
