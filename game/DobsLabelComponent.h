#pragma once

#include <string>

#include "engine/render/TextSprite.h"
#include "engine/ui/ComponentBase.h"

// A heading shown in the middle of the field (the game screen's notices). For now a plain text
// that shows and hides; the dropping letters come later.
class DobsLabelComponent : public Ostrel::ComponentBase, public Ostrel::TextSprite {
 public:
  DobsLabelComponent(const std::wstring& text, bool stay);
  ~DobsLabelComponent() override = default;

  Ostrel::SpriteBase* GetSprite() override { return this; }
  void OnHoverEnter(Ostrel::InputManager*) override {}
  void OnHoverLeave(Ostrel::InputManager*) override {}
  void OnClick(Ostrel::InputManager*) override {}

  // Replaces the text and hides it (showing false).
  void SetText(const std::wstring& text);
  // Shows the text at targetY after delay ms (tick clock); ignored while showing.
  void Show(float targetY, float delay);
  void Hide();
  bool IsShowing() const { return showing_; }
  bool GetStay() const { return stay_; }

  void Update(double ms) override;

 private:
  // How long a notice without stay stays up.
  static constexpr double kShowTime = 1600.0;

  bool showing_ = false;
  bool stay_ = false;
  double showAt_ = 0.0;
  float targetY_ = 0.0f;
  float restY_ = 0.0f;
};
