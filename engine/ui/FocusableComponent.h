#pragma once

namespace Ostrel {

class InputManager;

// A component that can take and give up the keyboard.
class FocusableComponent {
 public:
  virtual ~FocusableComponent() = default;

  virtual void Focus(InputManager* input) = 0;
  virtual void Blur(InputManager* input) = 0;

 protected:
  FocusableComponent() = default;
  FocusableComponent(const FocusableComponent&) = default;
  FocusableComponent& operator=(const FocusableComponent&) = default;
};

}  // namespace Ostrel
