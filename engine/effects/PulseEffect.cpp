/*
 * Adds the value of a damped oscillator to the width and height stored at construction.
 */
#include "engine/effects/PulseEffect.h"

#include "engine/render/SpriteBase.h"

namespace Ostrel {

PulseEffect::PulseEffect(SpriteBase* target, float phase, float decay, float delay, float period,
                         float amplitude)
    : EffectBase(target), width_(target->GetWidth()), height_(target->GetHeight()) {
  oscillator_ = std::make_unique<Oscillator>(period, amplitude, phase, decay, delay);
}

// Still writes to the target, so the sprite must outlive the effect.
PulseEffect::~PulseEffect() { Restore(); }

void PulseEffect::Restore() { target_->SetSize(width_, height_); }

void PulseEffect::Update() {
  // Added, not multiplied: at 10, a sprite of 100 by 50 becomes 110 by 60.
  StepOscillator([this](float value) { target_->SetSize(width_ + value, height_ + value); },
                 [this] { Restore(); });
}

}  // namespace Ostrel
