#pragma once

#include <cstdint>

#include "engine/render/Color.h"
#include "engine/render/TextSprite.h"
#include "engine/ui/ComponentBase.h"

namespace Ostrel {

// A text that reacts to the pointer: with kGrow it scales to the hover scale over 150 ms and
// back, with kRecolor it takes the hover colour and back. A click does nothing of its own.
class TextButtonComponent : public ComponentBase, public TextSprite {
 public:
  static constexpr uint16_t kGrow = 2;
  static constexpr uint16_t kRecolor = 4;
  static constexpr float kHoverMs = 150.0f;

  explicit TextButtonComponent(uint16_t flags) : flags_(flags) {}
  ~TextButtonComponent() override = default;

  SpriteBase* GetSprite() override { return this; }
  // Both drop the text's running effects first, so a leave during the grow shrinks from the
  // scale reached.
  void OnHoverEnter(InputManager* input) override;
  void OnHoverLeave(InputManager* input) override;
  void OnClick(InputManager*) override {}

  void SetHoverColor(Color color) { hoverColor_ = color; }
  // Stores the colour and gives it to the text at once.
  void SetNormalColor(Color color);

  uint16_t GetFlags() const { return flags_; }
  float GetHoverScale() const { return hoverScale_; }

 private:
  void Hover(float scale, Color color);

  uint16_t flags_;
  float hoverScale_ = 1.1f;
  Color hoverColor_;
  Color normalColor_;
};

}  // namespace Ostrel
