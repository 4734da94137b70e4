#pragma once

#include "engine/render/EffectBase.h"

namespace Ostrel {

// Changes a sprite's width and height from one size to another.
class SizeEffect : public EffectBase {
 public:
  SizeEffect(SpriteBase* target, float fromWidth, float fromHeight, float toWidth, float toHeight,
             float duration, float delay);
  void Update() override;
};

}  // namespace Ostrel
