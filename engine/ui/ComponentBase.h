#pragma once

namespace Ostrel {

class InputManager;
class SpriteBase;

// The pointer face of a UI component. A component class derives from this and from one sprite
// class, whose part GetSprite returns; deleting either face deletes the whole component.
class ComponentBase {
 public:
  virtual ~ComponentBase() = default;

  virtual SpriteBase* GetSprite() = 0;
  virtual void OnHoverEnter(InputManager* input) = 0;
  virtual void OnHoverLeave(InputManager* input) = 0;
  virtual void OnClick(InputManager* input) = 0;

 protected:
  ComponentBase() = default;
  ComponentBase(const ComponentBase&) = default;
  ComponentBase& operator=(const ComponentBase&) = default;
};

}  // namespace Ostrel
