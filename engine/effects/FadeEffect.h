#pragma once

#include "engine/effects/EffectBase.h"

namespace Ostrel {

class ColorSprite;

// Changes the alpha of a coloured sprite's four corners.
class FadeEffect : public EffectBase {
 public:
  FadeEffect(ColorSprite* target, float duration, float delay, float from, float to);
  void Update() override;

 private:
  ColorSprite* sprite_;
};

}  // namespace Ostrel
