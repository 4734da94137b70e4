#include "engine/effects/TypewriterEffect.h"

#include <algorithm>

#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"

namespace Ostrel {

TypewriterEffect::TypewriterEffect(TextSprite* target, float duration, float delay)
    : EffectBase(target), text_(target) {
  const size_t n = text_->GetText().size();
  for (size_t i = 0; i < std::min(n, text_->GetGlyphCount()); ++i) text_->GetGlyph(i)->SetVisible(false);
  const float from[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const float to[4] = {static_cast<float>(n), 0.0f, 0.0f, 0.0f};
  tween_ = std::make_unique<Tween>(from, to, duration, delay);
}

void TypewriterEffect::Reveal(size_t count) {
  const size_t n = std::min(count, text_->GetGlyphCount());
  for (size_t i = 0; i < n; ++i) text_->GetGlyph(i)->SetVisible(true);
}

void TypewriterEffect::Update() {
  if (!tween_) {
    active_ = false;
    return;
  }
  tween_->Update();
  const float value = tween_->Current(0);
  if (value >= 1.0f) Reveal(static_cast<size_t>(value));
  if (!tween_->IsActive()) {
    Reveal(static_cast<size_t>(tween_->To()[0]));
    tween_.reset();
    active_ = false;
  }
}

}  // namespace Ostrel
