#include "engine/effects/PulseEffect.h"

#include "engine/render/SpriteBase.h"

namespace Ostrel {

PulseEffect::PulseEffect(SpriteBase* target, float phase, float decay, float delay, float period,
                         float amplitude)
    : EffectBase(target), width_(target->GetWidth()), height_(target->GetHeight()) {
  oscillator_ = std::make_unique<Oscillator>(period, amplitude, phase, decay, delay);
}

PulseEffect::~PulseEffect() { target_->SetSize(width_, height_); }

void PulseEffect::Update() {
  if (!oscillator_) {
    active_ = false;
    return;
  }
  oscillator_->Update();
  if (!oscillator_->IsActive()) {
    target_->SetSize(width_, height_);
    oscillator_.reset();
    active_ = false;
    return;
  }
  const float value = oscillator_->Value();
  target_->SetSize(width_ + value, height_ + value);
}

}  // namespace Ostrel
