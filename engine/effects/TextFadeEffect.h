#pragma once

#include "engine/effects/EffectBase.h"

namespace Ostrel {

class TextSprite;

// Changes a text's alpha.
class TextFadeEffect : public EffectBase {
 public:
  TextFadeEffect(TextSprite* target, float duration, float delay, float from, float to);
  void Update() override;

 private:
  TextSprite* text_;
};

}  // namespace Ostrel
