#pragma once

#include "engine/render/EffectBase.h"

namespace Ostrel {

// Turns a sprite from 0 to 360 degrees over and over, waiting the delay before every turn.
// It never ends by itself.
class SpinnerEffect : public EffectBase {
 public:
  SpinnerEffect(SpriteBase* target, float duration, float delay);
  void Update() override;

 private:
  void StartTurn();

  float duration_;
  float delay_;
};

}  // namespace Ostrel
