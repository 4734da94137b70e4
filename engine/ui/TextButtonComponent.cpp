/*
 * Gives a text its hover reaction; entering and leaving share Hover and differ only in target
 * scale and colour.
 */
#include "engine/ui/TextButtonComponent.h"

#include <memory>

#include "engine/effects/TextScalingEffect.h"

namespace Ostrel {

void TextButtonComponent::Hover(float scale, Color color) {
  ClearEffects();
  if (flags_ & kGrow)
    AddEffect(std::make_unique<TextScalingEffect>(this, kHoverMs, 0.0f, GetTextScale(), scale));
  // The colour is set directly, without an effect over time.
  if (flags_ & kRecolor) SetColor(color);
}

void TextButtonComponent::OnHoverEnter(InputManager*) { Hover(hoverScale_, hoverColor_); }

void TextButtonComponent::OnHoverLeave(InputManager*) { Hover(1.0f, normalColor_); }

void TextButtonComponent::SetNormalColor(Color color) {
  // Kept for OnHoverLeave to restore.
  normalColor_ = color;
  SetColor(color);
}

}  // namespace Ostrel
