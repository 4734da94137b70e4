#pragma once

#include <memory>

#include "engine/effects/Oscillator.h"
#include "engine/effects/Tween.h"

namespace Ostrel {

class SpriteBase;

// A timed change of one sprite, owned by the effect list of a sprite (normally its target) and
// stepped once per frame by that sprite's Update, which deletes it once it reports inactive.
// Effects run on the tick counter, not the frame time.
class EffectBase {
 public:
  explicit EffectBase(SpriteBase* target = nullptr) : target_(target) {}
  virtual ~EffectBase() = default;
  EffectBase(const EffectBase&) = delete;
  EffectBase& operator=(const EffectBase&) = delete;

  virtual void Update() {}

  bool IsActive() const { return active_; }
  SpriteBase* GetTarget() const { return target_; }

 protected:
  bool active_ = true;
  // The animator: a tween or an oscillator, freed when the effect ends.
  std::unique_ptr<Tween> tween_;
  std::unique_ptr<Oscillator> oscillator_;
  SpriteBase* target_;  // not owned
};

}  // namespace Ostrel
