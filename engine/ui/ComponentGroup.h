#pragma once

#include "engine/render/SpriteGroup.h"
#include "engine/ui/ComponentBase.h"

namespace Ostrel {

// A component that only carries child sprites; hover and click do nothing.
class ComponentGroup : public ComponentBase, public SpriteGroup {
 public:
  ComponentGroup() = default;
  ~ComponentGroup() override = default;

  SpriteBase* GetSprite() override { return this; }
  void OnHoverEnter(InputManager*) override {}
  void OnHoverLeave(InputManager*) override {}
  void OnClick(InputManager*) override {}
};

}  // namespace Ostrel
