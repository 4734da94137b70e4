#pragma once

#include "engine/render/EffectBase.h"

namespace Ostrel {

// Tweens one value of a sprite from one number to another through one of its setters; the start
// value is set at construction.
template <typename Sprite, void (Sprite::*Set)(float)>
class ValueTweenEffect : public EffectBase {
 public:
  ValueTweenEffect(Sprite* target, float duration, float delay, float from, float to) : EffectBase(target) {
    StartTween(from, 0.0f, to, 0.0f, duration, delay);
    (target->*Set)(from);
  }

  void Update() override {
    StepTween([this](const float* v) { (static_cast<Sprite*>(target_)->*Set)(v[0]); });
  }
};

}  // namespace Ostrel
