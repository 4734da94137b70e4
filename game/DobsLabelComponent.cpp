#include "game/DobsLabelComponent.h"

#include "engine/core/Ticks.h"

DobsLabelComponent::DobsLabelComponent(const std::wstring& text, bool stay) : stay_(stay) {
  SetFont(L"PD_Heading_Font");
  SetAnchor(1, 1);
  SetText(text);
}

void DobsLabelComponent::SetText(const std::wstring& text) {
  TextSprite::SetText(text);
  showing_ = false;
  SetVisible(false);
}

void DobsLabelComponent::Show(float targetY, float delay) {
  if (showing_) return;
  showing_ = true;
  restY_ = y;
  targetY_ = targetY;
  showAt_ = Ostrel::GetTicks() + delay;
}

void DobsLabelComponent::Hide() {
  showing_ = false;
  SetVisible(false);
}

void DobsLabelComponent::Update(double ms) {
  // Shown at the target line once the delay has passed; without stay, hidden again after a while.
  if (showing_) {
    const double now = Ostrel::GetTicks();
    if (now >= showAt_) {
      if (!IsVisible()) SetPosition({x, targetY_, z});
      SetVisible(true);
    }
    if (!stay_ && now >= showAt_ + kShowTime) {
      SetVisible(false);
      SetPosition({x, restY_, z});
      showing_ = false;
    }
  }
  TextSprite::Update(ms);
}
