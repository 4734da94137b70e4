#pragma once

namespace Ostrel {
class ComponentBase;
class InputManager;
class UIManager;
}  // namespace Ostrel

namespace Testing {

// What a menu screen does with the pointer each frame: picks the UI at the mouse, tells the
// components when the one under it changes (a hit child counts for the component it belongs to),
// and clicks the one under it in a frame in which the left button went down.
class PointerHover {
 public:
  void Track(Ostrel::UIManager& ui, Ostrel::InputManager* input);
  // Drops the hovered component, for one that is about to be removed.
  void Forget() { hovered_ = nullptr; }

 private:
  Ostrel::ComponentBase* hovered_ = nullptr;
};

}  // namespace Testing
