/*
 * Adds an oscillator's value to one axis of the position stored at construction.
 */
#include "engine/effects/SwingEffect.h"

#include "engine/render/SpriteBase.h"

namespace Ostrel {

SwingEffect::SwingEffect(SpriteBase* target, float phase, float decay, float delay, bool horizontal,
                         float period, float amplitude)
    : EffectBase(target), start_(target->GetPosition()), horizontal_(horizontal) {
  oscillator_ = std::make_unique<Oscillator>(period, amplitude, phase, decay, delay);
}

// Still writes to the target, so the sprite must outlive the effect.
SwingEffect::~SwingEffect() { Restore(); }

void SwingEffect::Restore() { target_->SetPosition(start_); }

void SwingEffect::Update() {
  StepOscillator(
      [this](float value) {
        // The other axis and z are rewritten too, so moves made elsewhere during the swing are
        // lost. Start x 100 and value 5 give 105.
        target_->x = horizontal_ ? start_.x + value : start_.x;
        target_->y = horizontal_ ? start_.y : start_.y + value;
        target_->z = start_.z;
      },
      [this] { Restore(); });
}

}  // namespace Ostrel
