#pragma once

#include "engine/render/TextSprite.h"
#include "engine/ui/ComponentBase.h"

namespace Ostrel {

// A text the user can point at; hover and click do nothing.
class TextComponent : public ComponentBase, public TextSprite {
 public:
  TextComponent() = default;
  ~TextComponent() override = default;

  SpriteBase* GetSprite() override { return this; }
  void OnHoverEnter(InputManager*) override {}
  void OnHoverLeave(InputManager*) override {}
  void OnClick(InputManager*) override {}
};

}  // namespace Ostrel
