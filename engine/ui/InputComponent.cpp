/*
 * Lets the user type one line into a coloured field. OnClick makes the field the keyboard's
 * receiver; OnCharacter and OnKeyDown then change entered_, with masked_ beside it for a password,
 * and refresh the text and caret. The text's x doubles as the scroll position: InsertCharacter
 * moves it left and records the overflow in scrollSteps_, and backspace goes back through those
 * records. The child sprites belong to the sprite tree, and text_ and caret_ only point into it.
 */
#include "engine/ui/InputComponent.h"

#include <memory>

#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/render/RenderCaps.h"
#include "engine/render/TextSprite.h"

namespace Ostrel {
namespace {

constexpr int32_t kSpace = 32;
constexpr int32_t kBackspace = 8;
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;
constexpr float kCaretZ = 100.0f;
constexpr float kPlaceholderAlpha = 0.5f;

}  // namespace

InputComponent::InputComponent(const std::wstring& placeholder, const std::wstring& font, uint16_t flags)
    : placeholder_(placeholder), flags_(flags) {
  SpriteBase::SetAnchor(0, 1);
  auto text = std::make_unique<TextSprite>();
  text_ = text.get();
  text_->SetFont(font);
  text_->SetAnchor(0, 1);
  text_->hitTestable = false;
  AddChild(std::move(text), "text");
  ShowPlaceholder();
  // With an empty placeholder the clip box stays unset until SetSize, SetPosition or SetPadding is
  // called.
  if (!placeholder_.empty()) SetSize(text_->GetWidth(), text_->GetHeight());

  auto caret = std::make_unique<TextSprite>();
  caret_ = caret.get();
  caret_->SetFont(font);
  caret_->SetText(L"|");
  caret_->SpriteBase::SetPosition({0.0f, 0.0f, kCaretZ});
  caret_->SetAnchor(0, 1);
  caret_->SetVisible(false);
  caret_->hitTestable = false;
  AddChild(std::move(caret), "caret");
}

InputComponent::~InputComponent() { ReleaseKeyboard(); }

void InputComponent::ReleaseKeyboard() {
  // A keyboard that has gone on to another field keeps it.
  if (keyboard_ && keyboard_->textReceiver == static_cast<InputReceiver*>(this))
    keyboard_->textReceiver = nullptr;
  keyboard_ = nullptr;
}

void InputComponent::UpdateClip() {
  // Our own window's size: the viewport every projection is built from.
  RenderCaps* caps = RenderCaps::GetInstance();
  const int halfWidth = caps->viewportWidth / 2;
  const int halfHeight = caps->viewportHeight / 2;
  // Positions count from the window centre, the clip box from a corner, hence the half viewport.
  // In an 800 by 600 viewport, x -100 with padding 5 gives clipX 305, and y 50 with height 20
  // gives clipY 340.
  text_->clipX = static_cast<float>(halfWidth) + x + paddingX_;
  text_->clipY = static_cast<float>(halfHeight) + y - height_ / 2.0f;
  text_->clipWidth = width_ - paddingX_;
  text_->clipHeight = height_;
  text_->clipEnabled = true;
}

void InputComponent::SetSize(float width, float height) {
  SpriteBase::SetSize(width, height);
  UpdateClip();
}

void InputComponent::SetPosition(float px, float py, float pz) {
  SpriteBase::SetPosition({px, py, pz});
  UpdateClip();
}

void InputComponent::SetPadding(float px, float py) {
  // The padding is stored first because SetSize rebuilds the clip box from it. A width of 100 with
  // padding 5 becomes 110; a second call adds to that grown size.
  paddingX_ = px;
  paddingY_ = py;
  SetSize(width_ + 2.0f * px, height_ + 2.0f * py);
  text_->SpriteBase::SetPosition({px, py, 0.0f});
}

void InputComponent::ShowText() { text_->SetText((flags_ & kPassword) ? masked_ : entered_); }

void InputComponent::ShowPlaceholder() {
  text_->SetText(placeholder_);
  text_->SetAlpha(kPlaceholderAlpha);
}

void InputComponent::PlaceCaret() {
  // Using the text's own x keeps the caret at the end of the text when it is scrolled.
  caret_->SpriteBase::SetPosition({text_->x + text_->GetWidth(), 0.0f, kCaretZ});
}

void InputComponent::OnClick(InputManager* input) {
  // While editing, a click in the hidden half of the blink passes this test and restarts the caret
  // timer.
  if (caret_->IsVisible()) return;
  ShowText();
  PlaceCaret();
  caret_->SetVisible(true);
  editing_ = true;
  caretTimer_ = 0.0;
  // Without an input manager the caret still shows, but no keyboard sends to the field.
  keyboard_ = input ? input->GetKeyboard() : nullptr;
  if (keyboard_) keyboard_->textReceiver = this;
}

void InputComponent::StopEditing() {
  caret_->SetVisible(false);
  editing_ = false;
  ReleaseKeyboard();
}

void InputComponent::Blur(InputManager*) {
  StopEditing();
  if (entered_.empty()) ShowPlaceholder();
}

void InputComponent::OnCharacter(wchar_t c) {
  const bool digit = c >= L'0' && c <= L'9';
  const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
  const bool mail = c == L'@' || c == L'.';
  if ((digit && (flags_ & kDigits)) || (letter && (flags_ & kLetters)) ||
      (mail && (flags_ & (kLetters | kMailChars))))
    InsertCharacter(c);
}

void InputComponent::InsertCharacter(wchar_t c) {
  entered_.push_back(c);
  if (flags_ & kPassword) masked_.push_back(L'*');
  ShowText();
  // The overflow is the total excess, not the growth since the last character. With width 110 and
  // padding 5 there is room for 100; a text 108 wide overflows by 8, moves to x -3, and its end
  // lands at 105, just at the right padding.
  const float overflow = text_->GetWidth() - (width_ - 2.0f * paddingX_);
  if (overflow > 0.0f) {
    // Shift the text left inside the field so that its end stays in view.
    scrollSteps_.push_back(overflow);
    text_->SpriteBase::SetPosition({paddingX_ - overflow, paddingY_, 0.0f});
  }
  PlaceCaret();
}

void InputComponent::OnKeyDown(int32_t code) {
  switch (code) {
    case kSpace:
      // OnCharacter lets no space through, so the space is entered here.
      InsertCharacter(L' ');
      break;
    case kBackspace:
      if (entered_.empty()) break;
      entered_.pop_back();
      if (!masked_.empty()) masked_.pop_back();
      ShowText();
      if (text_->x < paddingX_) {
        // Undo the shift of the insertion that this character made.
        if (scrollSteps_.empty()) {
          text_->x = paddingX_;
        } else {
          const size_t n = scrollSteps_.size();
          // The records are totals, so the last shift is the difference of the last two. After 8
          // and 20 with padding 5, x is -15; one backspace adds 12 to give -3, the next adds 8 and
          // returns to 5.
          text_->x += n == 1 ? scrollSteps_[0] : scrollSteps_[n - 1] - scrollSteps_[n - 2];
          scrollSteps_.pop_back();
        }
      }
      PlaceCaret();
      break;
    case kEnter:
      Blur(nullptr);
      break;
    case kEscape:
      StopEditing();
      entered_.clear();
      masked_.clear();
      // Back to the start, so the placeholder and what is typed next are in view.
      scrollSteps_.clear();
      text_->x = paddingX_;
      ShowPlaceholder();
      break;
    default:
      break;
  }
}

void InputComponent::Draw(double ms) {
  ColorSprite::Draw(ms);
  if (!editing_) return;
  caretTimer_ += ms;
  if (caretTimer_ > kCaretBlinkMs) {
    // Restarting from zero drops the remainder, so a long frame toggles the caret once. At 16 ms a
    // frame it toggles on the 16th, at 256 ms.
    caretTimer_ = 0.0;
    caret_->SetVisible(!caret_->IsVisible());
  }
}

}  // namespace Ostrel
