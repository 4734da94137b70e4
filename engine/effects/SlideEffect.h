#pragma once

#include "engine/render/EffectBase.h"
#include "engine/render/Vector3.h"

namespace Ostrel {

// Moves a sprite's x and y from one place to another; z is kept.
class SlideEffect : public EffectBase {
 public:
  SlideEffect(SpriteBase* target, Vector3 from, Vector3 to, float duration, float delay);
  void Update() override;
};

}  // namespace Ostrel
