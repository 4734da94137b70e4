#pragma once

#include <memory>

#include "engine/core/Oscillator.h"
#include "engine/core/Tween.h"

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
  // A tween of two values from (a0, a1) to (b0, b1).
  void StartTween(float a0, float a1, float b0, float b1, float duration, float delay) {
    const float from[4] = {a0, a1, 0.0f, 0.0f};
    const float to[4] = {b0, b1, 0.0f, 0.0f};
    tween_ = std::make_unique<Tween>(from, to, duration, delay);
  }
  // Steps the tween and applies its value; once it has ended, applies the final value again,
  // frees the tween and goes inactive.
  template <typename Apply>
  void StepTween(Apply apply) {
    if (!tween_) {
      active_ = false;
      return;
    }
    tween_->Update();
    apply(tween_->Current());
    if (!tween_->IsActive()) {
      apply(tween_->To());
      tween_.reset();
      active_ = false;
    }
  }

  // Steps the oscillator and applies its value; once it has ended, restores the sprite, frees
  // the oscillator and goes inactive.
  template <typename Apply, typename Restore>
  void StepOscillator(Apply apply, Restore restore) {
    if (!oscillator_) {
      active_ = false;
      return;
    }
    oscillator_->Update();
    if (!oscillator_->IsActive()) {
      restore();
      oscillator_.reset();
      active_ = false;
      return;
    }
    apply(oscillator_->Value());
  }

  bool active_ = true;
  // The animator: a tween or an oscillator, freed when the effect ends.
  std::unique_ptr<Tween> tween_;
  std::unique_ptr<Oscillator> oscillator_;
  SpriteBase* target_;  // not owned
};

}  // namespace Ostrel
