/*
 * Steps its tween by hand rather than through StepTween, so that a finished turn can start the
 * next one.
 */
#include "engine/effects/SpinnerEffect.h"

#include "engine/render/SpriteBase.h"

namespace Ostrel {

SpinnerEffect::SpinnerEffect(SpriteBase* target, float duration, float delay)
    : EffectBase(target), duration_(duration), delay_(delay) {
  target_->rotation = 0.0f;
  StartTurn();
}

void SpinnerEffect::StartTurn() { StartTween(0.0f, 0.0f, 360.0f, 0.0f, duration_, delay_); }

void SpinnerEffect::Update() {
  tween_->Update();
  target_->rotation = tween_->Current(0);
  if (!tween_->IsActive()) {
    // 0 looks the same as 360, so the reset does not show.
    target_->rotation = 0.0f;
    StartTurn();
  }
}

}  // namespace Ostrel
