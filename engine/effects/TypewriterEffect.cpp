/*
 * Tweens a count from 0 to the text's length and shows that many glyphs.
 */
#include "engine/effects/TypewriterEffect.h"

#include <algorithm>

#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"

namespace Ostrel {

TypewriterEffect::TypewriterEffect(TextSprite* target, float duration, float delay)
    : EffectBase(target), text_(target) {
  const size_t n = text_->GetText().size();
  // The glyph count can differ from the text length, so the smaller one bounds the loop.
  for (size_t i = 0; i < std::min(n, text_->GetGlyphCount()); ++i) text_->GetGlyph(i)->SetVisible(false);
  StartTween(0.0f, 0.0f, static_cast<float>(n), 0.0f, duration, delay);
}

void TypewriterEffect::Reveal(size_t count) {
  const size_t n = std::min(count, text_->GetGlyphCount());
  for (size_t i = 0; i < n; ++i) text_->GetGlyph(i)->SetVisible(true);
}

void TypewriterEffect::Update() {
  StepTween([this](const float* v) {
    // The fraction is cut off: 2.9 shows glyphs 0 and 1.
    if (v[0] >= 1.0f) Reveal(static_cast<size_t>(v[0]));
  });
}

}  // namespace Ostrel
