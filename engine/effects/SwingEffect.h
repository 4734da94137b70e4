#pragma once

#include "engine/render/EffectBase.h"
#include "engine/render/Vector3.h"

namespace Ostrel {

// A damped swing of a sprite about the position it had at construction, sideways or up and down.
// The sprite is put back there when the swing dies out or the effect is deleted early.
class SwingEffect : public EffectBase {
 public:
  SwingEffect(SpriteBase* target, float phase, float decay, float delay, bool horizontal, float period,
              float amplitude);
  ~SwingEffect() override;
  void Update() override;

 private:
  void Restore();

  Vector3 start_;
  bool horizontal_;
};

}  // namespace Ostrel
