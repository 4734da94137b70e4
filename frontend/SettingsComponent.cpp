/*
 * Shows one text out of a list and passes its index to a callback. Clicks go through SelectNext
 * and code through SetSelected; both end in ShowSelected, so text and callback stay in step.
 */
#include "frontend/SettingsComponent.h"

#include "engine/util/Log.h"

namespace {
constexpr float kIdleAlpha = 0.6f;
}

SettingsComponent::SettingsComponent() { SetAlpha(kIdleAlpha); }

void SettingsComponent::OnHoverEnter(Ostrel::InputManager*) { SetAlpha(1.0f); }

void SettingsComponent::OnHoverLeave(Ostrel::InputManager*) { SetAlpha(kIdleAlpha); }

void SettingsComponent::OnClick(Ostrel::InputManager*) { SelectNext(); }

void SettingsComponent::SelectNext() {
  if (options_.empty()) return;
  // Of two options, 1 + 1 >= 2 wraps to 0.
  selected_ = selected_ + 1 >= static_cast<int32_t>(options_.size()) ? 0 : selected_ + 1;
  ShowSelected();
}

void SettingsComponent::SetSelected(int32_t index) {
  // An empty list refuses each index, 0 included.
  if (index < 0 || index >= static_cast<int32_t>(options_.size())) {
    Ostrel::Log(1, "SettingsComponent %s: option %d is not one of its %zu options", GetName().c_str(), index,
                options_.size());
    return;
  }
  selected_ = index;
  ShowSelected();
  SetAlpha(kIdleAlpha);
}

void SettingsComponent::ShowSelected() {
  SetText(options_[static_cast<size_t>(selected_)]);
  if (callback_) callback_(selected_);
}
