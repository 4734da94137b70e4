#pragma once

#include "engine/effects/EffectBase.h"

namespace Ostrel {

class TextSprite;

// Changes a text's scale; the text is laid out again on every update.
class TextScalingEffect : public EffectBase {
 public:
  TextScalingEffect(TextSprite* target, float duration, float delay, float from, float to);
  void Update() override;

 private:
  TextSprite* text_;
};

}  // namespace Ostrel
