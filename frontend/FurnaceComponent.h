#pragma once

#include <memory>

#include "engine/render/AnimationSprite.h"
#include "engine/render/TextureParams.h"
#include "engine/ui/ComponentBase.h"

// A furnace button whose door opens while the pointer is over it. The screen gives it its sheet
// and animation; the action of a click is the screen's.
class FurnaceComponent : public Ostrel::ComponentBase, public Ostrel::AnimationSprite {
 public:
  FurnaceComponent() = default;
  ~FurnaceComponent() override = default;

  // A square furnace of `size` with `icon` of the icon sheet centred on it, at depth `iconZ`.
  static std::unique_ptr<FurnaceComponent> Make(Ostrel::TextureParams params, float size, const wchar_t* icon,
                                                float iconSize, float iconZ = -1.0f);
  // Hangs the arm of a corner furnace below it.
  static void AddArm(Ostrel::SpriteBase& furnace, Ostrel::TextureParams params);

  Ostrel::SpriteBase* GetSprite() override { return this; }
  // Opens the door and plays the select sound; nothing while the door is still moving.
  void OnHoverEnter(Ostrel::InputManager* input) override;
  // Runs the door from its last frame back to the first.
  void OnHoverLeave(Ostrel::InputManager* input) override;
  // Plays the deselect sound.
  void OnClick(Ostrel::InputManager* input) override;
};
