/*
 * Turns the mouse position into hover changes and clicks. Track settles the index and the
 * component, and Click acts on what Track left, so Track has to come first in a frame. The old
 * component is left before the new one is entered.
 */
#include "frontend/MenuPointerPick.h"

#include "engine/input/InputManager.h"
#include "engine/input/Mouse.h"
#include "engine/render/SpriteBase.h"

void MenuPointerPick::Reset() {
  hovered_ = nullptr;
  index_ = -1;
}

int32_t MenuPointerPick::Track(Ostrel::UIManager& ui, Ostrel::InputManager* input, const Hooks& hooks) {
  Ostrel::Mouse* mouse = input ? input->GetMouse() : nullptr;
  if (!mouse) return index_;
  return TrackAt(ui, input, static_cast<float>(mouse->x), static_cast<float>(mouse->y), hooks);
}

void MenuPointerPick::Leave(Ostrel::InputManager* input, const Hooks& hooks) {
  // TrackAt comes here for each pick without a hit, so this hook can be told -1 repeatedly.
  if (hooks.left) hooks.left(index_);
  if (hovered_) hovered_->OnHoverLeave(input);
  hovered_ = nullptr;
  index_ = -1;
}

int32_t MenuPointerPick::TrackAt(Ostrel::UIManager& ui, Ostrel::InputManager* input, float x, float y,
                                 const Hooks& hooks) {
  Ostrel::PickResult pick = ui.PickComponent(x, y);
  if (!pick.hit) {
    Leave(input, hooks);
    return index_;
  }
  int32_t next = index_;
  if (hooks.indexOf) {
    if (std::optional<int32_t> mapped = hooks.indexOf(pick.name)) next = *mapped;
  }
  if (pick.hit->GetEffectCount() > 0) next = index_;
  if (next == index_) return index_;

  if (hooks.left) hooks.left(index_);
  if (hovered_) hovered_->OnHoverLeave(input);
  // Stays null when the name finds no component; the index still changes, and Click then returns
  // it without an OnClick.
  hovered_ = nullptr;
  // Only a component's own sprite bears its name: a child's name finds nothing.
  Ostrel::ComponentBase* found = ui.FindComponent(pick.name);
  bool enter = hooks.entering ? hooks.entering(next, found) : true;
  if (found) {
    hovered_ = found;
    if (enter) found->OnHoverEnter(input);
  }
  index_ = next;
  if (hooks.entered) hooks.entered(index_);
  return index_;
}

int32_t MenuPointerPick::Click(Ostrel::InputManager* input) {
  Ostrel::Mouse* mouse = input ? input->GetMouse() : nullptr;
  // Tests the index because a name mapped to -1 can still leave a component in hovered_.
  if (!mouse || !mouse->pressed[0] || index_ == -1) return -1;
  if (hovered_) hovered_->OnClick(input);
  return index_;
}
