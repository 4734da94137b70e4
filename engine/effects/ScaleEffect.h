#pragma once

#include "engine/render/EffectBase.h"

namespace Ostrel {

// Scales the size a sprite had at construction by factors that run from one pair to another.
class ScaleEffect : public EffectBase {
 public:
  ScaleEffect(SpriteBase* target, float fromX, float fromY, float toX, float toY, float duration,
              float delay);
  void Update() override;

 private:
  float width_;
  float height_;
};

}  // namespace Ostrel
