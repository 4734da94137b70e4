/*
 * Writes tweened x and y straight into the sprite's fields; the z of both end points is ignored.
 */
#include "engine/effects/SlideEffect.h"

#include "engine/render/SpriteBase.h"

namespace Ostrel {

SlideEffect::SlideEffect(SpriteBase* target, Vector3 from, Vector3 to, float duration, float delay)
    : EffectBase(target) {
  StartTween(from.x, from.y, to.x, to.y, duration, delay);
  // Placed at the start before the first Update.
  target_->x = from.x;
  target_->y = from.y;
}

void SlideEffect::Update() {
  StepTween([this](const float* v) {
    target_->x = v[0];
    target_->y = v[1];
  });
}

}  // namespace Ostrel
