#pragma once

#include "engine/render/AnimationSprite.h"
#include "engine/ui/ComponentBase.h"

// A furnace button whose door opens while the pointer is over it. The screen gives it its sheet
// and animation; the action of a click is the screen's.
class FurnaceComponent : public Ostrel::ComponentBase, public Ostrel::AnimationSprite {
 public:
  FurnaceComponent() = default;
  ~FurnaceComponent() override = default;

  Ostrel::SpriteBase* GetSprite() override { return this; }
  // Opens the door and plays the select sound; nothing while the door is still moving.
  void OnHoverEnter(Ostrel::InputManager* input) override;
  // Runs the door from its last frame back to the first.
  void OnHoverLeave(Ostrel::InputManager* input) override;
  // Plays the deselect sound.
  void OnClick(Ostrel::InputManager* input) override;
};
