#pragma once

#include "engine/render/EffectBase.h"

namespace Ostrel {

// A damped pulse of a sprite's size about the size it had at construction, which it gets back
// when the pulse dies out or the effect is deleted early.
class PulseEffect : public EffectBase {
 public:
  PulseEffect(SpriteBase* target, float phase, float decay, float delay, float period, float amplitude);
  ~PulseEffect() override;
  void Update() override;

 private:
  void Restore();

  float width_;
  float height_;
};

}  // namespace Ostrel
