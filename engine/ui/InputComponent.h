#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputReceiver.h"
#include "engine/render/ColorSprite.h"
#include "engine/ui/ComponentBase.h"
#include "engine/ui/FocusableComponent.h"

namespace Ostrel {

class Keyboard;
class TextSprite;

// A one-line text-entry field: a coloured background (left edge at x, centred on y) with the
// children "text" (the entered text, or the placeholder while empty) and "caret". A click or
// Focus makes it the keyboard's text receiver until Enter, Escape or Blur. Text wider than the
// field scrolls left so that its end stays in view; the text is clipped to the field.
class InputComponent : public ComponentBase,
                       public ColorSprite,
                       public InputReceiver,
                       public FocusableComponent {
 public:
  static constexpr uint16_t kLetters = 2;     // a-z, A-Z (and '@', '.')
  static constexpr uint16_t kDigits = 4;      // 0-9
  static constexpr uint16_t kPassword = 8;    // shows one '*' per character
  static constexpr uint16_t kMailChars = 16;  // '@' and '.'
  static constexpr double kCaretBlinkMs = 250.0;

  InputComponent(const std::wstring& placeholder, const std::wstring& font, uint16_t flags);
  // A field deleted while editing gives the keyboard back.
  ~InputComponent() override;

  SpriteBase* GetSprite() override { return this; }
  void OnHoverEnter(InputManager*) override {}
  void OnHoverLeave(InputManager*) override {}
  // Starts editing (nothing while the caret shows).
  void OnClick(InputManager* input) override;
  void Focus(InputManager* input) override { OnClick(input); }
  // Stops editing and keeps the text; the placeholder shows again when nothing was entered.
  void Blur(InputManager* input) override;

  void OnCharacter(wchar_t code) override;
  // Space inserts a space whatever the flags; backspace, Enter (as Blur) and Escape (stop and
  // clear) edit; other keys do nothing.
  void OnKeyDown(int32_t code) override;

  // Background draw; while editing the caret blinks every 250 ms of frame time.
  void Draw(double ms) override;

  // The field's size and position; both set the text's clip box in window pixels.
  virtual void SetSize(float width, float height);
  virtual void SetPosition(float x, float y, float z);
  // Grows the field by twice the padding and places the text at the padding.
  void SetPadding(float x, float y);

  // What was entered (never the placeholder).
  std::wstring GetText() const { return entered_; }
  bool IsEditing() const { return editing_; }
  uint16_t GetFlags() const { return flags_; }
  TextSprite* GetTextSprite() const { return text_; }
  TextSprite* GetCaret() const { return caret_; }
  const std::vector<float>& GetScrollSteps() const { return scrollSteps_; }

 private:
  void InsertCharacter(wchar_t c);
  void ShowText();
  void ShowPlaceholder();
  void PlaceCaret();
  void StopEditing();
  void ReleaseKeyboard();
  void UpdateClip();

  Keyboard* keyboard_ = nullptr;  // the keyboard this field receives from while editing
  std::wstring placeholder_;
  std::wstring entered_;
  std::wstring masked_;
  TextSprite* text_ = nullptr;   // child "text"
  TextSprite* caret_ = nullptr;  // child "caret"
  double caretTimer_ = 0.0;
  bool editing_ = false;
  uint16_t flags_;
  float paddingX_ = 0.0f;
  float paddingY_ = 0.0f;
  // The overflow widths recorded while the text grew past the field.
  std::vector<float> scrollSteps_;
};

}  // namespace Ostrel
