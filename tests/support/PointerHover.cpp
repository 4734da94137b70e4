/*
 * Turns one frame's mouse state into leave, enter and click calls on UI components, holding the
 * hovered component between frames so that a resting pointer causes no repeated calls.
 */
#include "support/PointerHover.h"

#include <string>

#include "engine/input/InputManager.h"
#include "engine/input/Mouse.h"
#include "engine/render/SpriteBase.h"
#include "engine/ui/ComponentBase.h"
#include "engine/ui/UIManager.h"

namespace Testing {

void PointerHover::Track(Ostrel::UIManager& ui, Ostrel::InputManager* input) {
  Ostrel::Mouse* mouse = input->GetMouse();
  const Ostrel::PickResult pick =
      ui.PickComponent(static_cast<float>(mouse->x), static_cast<float>(mouse->y));
  const std::string name = pick.owner ? pick.owner->GetName() : pick.name;
  Ostrel::ComponentBase* now = name.empty() ? nullptr : ui.FindComponent(name);
  if (now != hovered_) {
    if (hovered_) hovered_->OnHoverLeave(input);
    if (now) now->OnHoverEnter(input);
    hovered_ = now;
  }
  // hovered_ is already updated here, so a component entered this frame also gets the click.
  if (hovered_ && mouse->pressed[0]) hovered_->OnClick(input);
}

}  // namespace Testing
