#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/effects/DelegatedEffect.h"
#include "engine/render/SpriteBase.h"
#include "engine/render/TextSprite.h"
#include "engine/ui/ComponentBase.h"

// A heading whose letters drop in one after another, bob, and (unless told to stay) fly off to
// the right, to be laid out again on the component's line. The component's own sprite only gives
// that line; it draws nothing, and its letters are not its children.
class DobsLabelComponent : public Ostrel::ComponentBase, public Ostrel::SpriteBase {
 public:
  using LetterEffect = Ostrel::DelegatedEffect<DobsLabelComponent>;

  // Letters in the heading font, hidden, centred on x = 0.
  DobsLabelComponent(const std::wstring& text, bool stay);
  ~DobsLabelComponent() override;

  Ostrel::SpriteBase* GetSprite() override { return this; }
  void OnHoverEnter(Ostrel::InputManager*) override {}
  void OnHoverLeave(Ostrel::InputManager*) override {}
  void OnClick(Ostrel::InputManager*) override {}

  // New letters in place of the old ones, hidden; showing false. Must not be called from inside
  // a letter's effect.
  void SetText(const std::wstring& text);
  // Drops the letters from the component's line to targetY, the first after delay ms (tick
  // clock); ignored while showing.
  void Show(float targetY, float delay);
  // Stops every letter's effects and lays the row out at once (the letters stay visible).
  void Hide();
  // The letters in a row on the component's line; showing false.
  void LayoutLetters();
  // The later stages of Show: bobbing, then the fly-off.
  void OnSlideInDone();
  void OnSwingDone();

  bool IsShowing() const { return showing_; }
  bool GetStay() const { return stay_; }
  std::wstring GetText() const { return text_; }
  size_t GetLetterCount() const { return letters_.size(); }
  Ostrel::TextSprite* GetLetter(size_t index) const { return letters_[index].get(); }

  // Every letter, in order.
  void Render(double ms) override;
  void Update(double ms) override;

 private:
  static constexpr float kLetterScale = 0.7f;
  static constexpr float kLetterZ = 10.0f;

  void BuildLetters(const std::wstring& text);
  void SlideInDone(LetterEffect*) { OnSlideInDone(); }
  void SwingDone(LetterEffect*) { OnSwingDone(); }
  void FlyOffDone(LetterEffect*) { LayoutLetters(); }

  std::vector<std::unique_ptr<Ostrel::TextSprite>> letters_;
  std::wstring text_;
  bool showing_ = false;
  bool stay_ = false;
};
