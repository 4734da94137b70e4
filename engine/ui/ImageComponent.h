#pragma once

#include "engine/render/AnimationSprite.h"
#include "engine/ui/ComponentBase.h"

namespace Ostrel {

// A picture (or animation) the user can point at; hover and click do nothing.
class ImageComponent : public ComponentBase, public AnimationSprite {
 public:
  ImageComponent() = default;
  ~ImageComponent() override = default;

  SpriteBase* GetSprite() override { return this; }
  void OnHoverEnter(InputManager*) override {}
  void OnHoverLeave(InputManager*) override {}
  void OnClick(InputManager*) override {}
};

}  // namespace Ostrel
