/*
 * Puts a single-line text field under a keyboard taken from an InputManager and checks its real
 * text, the text it shows, its caret and its scroll offset after each step. A click or Focus makes
 * the field the keyboard's textReceiver, and from then on key presses and characters go to the
 * field instead of the key arrays. Enter, Escape, Blur and deletion of the field give the keyboard
 * back. The fixture registers the font before a field is built, because the constructor already
 * lays out the placeholder. Nearly every expected position follows from glyphs 8 wide and a
 * padding of 10 by 2.
 */
#include "engine/ui/InputComponent.h"

#include <gtest/gtest.h>

#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/render/RenderCaps.h"
#include "engine/render/TextSprite.h"
#include "support/LogCapture.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

using namespace Ostrel;

namespace {

constexpr int32_t kBackspace = 8, kEnter = 13, kEscape = 27, kSpace = 32;

// Every glyph of the font "UI_Font" is 8 x 16 texels.
class InputComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The strip holds 1024 / 8 = 128 cells, enough for the 95 printable ASCII characters in one
    // row.
    scratch_.Texture("UI_Font", 1024, 16, 0xFFFFFFFF);
    scratch_.Font("UI_Font", Testing::MakeFixedGlyphFile(Testing::PrintableAscii(), 8, 16));
    // The window centre becomes (512, 384), which the clip box test counts from.
    RenderCaps::GetInstance()->viewportWidth = 1024;
    RenderCaps::GetInstance()->viewportHeight = 768;
  }
  // The singleton goes after each test, so a viewport changed by one test, such as 800 x 600, does
  // not reach the next.
  void TearDown() override { RenderCaps::DestroyInstance(); }

  // A field of 100 x 20 (80 x 16 inside the padding) at (-200, 100, 1).
  std::unique_ptr<InputComponent> Field(uint16_t flags, const std::wstring& placeholder = L"name") {
    auto field = std::make_unique<InputComponent>(placeholder, L"UI_Font", flags);
    field->SetPosition(-200, 100, 1);
    // The size is that of the inside, and the padding is added on both sides: 80 + 2 * 10 = 100
    // and 16 + 2 * 2 = 20. Exactly ten glyphs fit before the text has to scroll.
    field->SetSize(80, 16);
    field->SetPadding(10, 2);
    return field;
  }
  // Typing as the kernel delivers it: key presses through the keyboard, characters to its receiver.
  void Type(const std::wstring& text) {
    for (wchar_t c : text) {
      // A letter's key code does not matter here, so 65 stands in for all of them; the letter
      // itself arrives through OnCharacter. A space is different: the field takes it from the key
      // press.
      keyboard()->KeyDown(c == L' ' ? kSpace : 65);
      keyboard()->KeyUp(65);
      // Sending the space as a character too would offer it to the field twice. The receiver is
      // looked up again for each character, since it is null while no field edits.
      if (c != L' ' && keyboard()->textReceiver) keyboard()->textReceiver->OnCharacter(c);
    }
  }
  void Press(int32_t key) {
    keyboard()->KeyDown(key);
    keyboard()->KeyUp(key);
  }
  Keyboard* keyboard() { return input_.GetKeyboard(); }

  Testing::RenderScratch scratch_;
  InputManager input_{nullptr, false};
};

}  // namespace

TEST_F(InputComponentTest, StartsShowingThePlaceholderAtHalfAlpha) {
  auto field = std::make_unique<InputComponent>(L"Your name", L"UI_Font", InputComponent::kLetters);
  TextSprite* text = field->GetTextSprite();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(field->FindChild("text"), text);
  EXPECT_EQ(field->FindChild("caret"), field->GetCaret());
  EXPECT_EQ(text->GetText(), L"Your name");
  EXPECT_FLOAT_EQ(text->GetAlpha(), 0.5f);
  EXPECT_FALSE(text->hitTestable);
  EXPECT_FALSE(field->GetCaret()->IsVisible());
  EXPECT_EQ(field->GetCaret()->GetText(), L"|");
  // The high z keeps the caret in front of the text.
  EXPECT_EQ(field->GetCaret()->z, 100.0f);
  // The field takes the placeholder's size; its left edge sits at x.
  EXPECT_EQ(field->GetWidth(), 72.0f);
  EXPECT_EQ(field->GetHeight(), 16.0f);
  EXPECT_EQ(field->GetQuad()[0], 0.0f);
  EXPECT_EQ(field->GetText(), L"");
  EXPECT_FALSE(field->IsEditing());
}

TEST_F(InputComponentTest, TheFlagsDecideWhichCharactersAreTaken) {
  struct Case {
    uint16_t flags;
    std::wstring typed;
    std::wstring kept;
  };
  // With kLetters alone, "ab1Z9@.-_" loses the digits, the dash and the underscore but keeps '@'
  // and '.', so kLetters covers those two as well as letters. kMailChars takes only the two signs
  // out of "a1@.x". The accented letter in the fourth row is dropped, and the last row shows that
  // a space gets through with no flag at all.
  const Case cases[] = {
      {InputComponent::kLetters, L"ab1Z9@.-_", L"abZ@."},
      {InputComponent::kDigits, L"ab1Z9@.", L"19"},
      {InputComponent::kMailChars, L"a1@.x", L"@."},
      {InputComponent::kLetters | InputComponent::kDigits, L"a 1\u00e9!", L"a 1"},  // space always
      {0, L"a b", L" "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    auto field = Field(c.flags);
    field->OnClick(&input_);
    // Without the keyboard the typed text would go nowhere, and a wrong filter could not be told
    // from a failed click.
    ASSERT_EQ(keyboard()->textReceiver, field.get());
    Type(c.typed);
    EXPECT_EQ(field->GetText(), c.kept);
    EXPECT_EQ(field->GetTextSprite()->GetText(), c.kept);
    field->Blur(&input_);
  }
}

TEST_F(InputComponentTest, APasswordFieldShowsStarsAndGivesTheRealText) {
  auto field = Field(InputComponent::kLetters | InputComponent::kDigits | InputComponent::kPassword);
  field->Focus(&input_);
  Type(L"abc12");
  // The sprite gets one star per character while the real text is kept apart, so a backspace has
  // to shorten both.
  EXPECT_EQ(field->GetTextSprite()->GetText(), L"*****");
  EXPECT_EQ(field->GetText(), L"abc12");
  Press(kBackspace);
  EXPECT_EQ(field->GetTextSprite()->GetText(), L"****");
  EXPECT_EQ(field->GetText(), L"abc1");
}

TEST_F(InputComponentTest, EnterKeepsTheTextEscapeClearsItAndBothGiveTheKeyboardBack) {
  auto field = Field(InputComponent::kLetters);
  field->OnClick(&input_);
  EXPECT_TRUE(field->IsEditing());
  EXPECT_TRUE(field->GetCaret()->IsVisible());
  Type(L"abc");
  EXPECT_FALSE(keyboard()->pressed[65]);  // the receiver took the keys
  Press(kEnter);
  EXPECT_FALSE(field->IsEditing());
  EXPECT_FALSE(field->GetCaret()->IsVisible());
  EXPECT_EQ(keyboard()->textReceiver, nullptr);
  EXPECT_EQ(field->GetText(), L"abc");
  EXPECT_EQ(field->GetTextSprite()->GetText(), L"abc");

  field->OnClick(&input_);
  Type(L"d");
  // Escape does not fall back to the "abc" that Enter kept; the whole text goes and the
  // placeholder returns at half alpha.
  Press(kEscape);
  EXPECT_EQ(keyboard()->textReceiver, nullptr);
  EXPECT_FALSE(field->IsEditing());
  EXPECT_EQ(field->GetText(), L"");
  EXPECT_EQ(field->GetTextSprite()->GetText(), L"name");
  EXPECT_FLOAT_EQ(field->GetTextSprite()->GetAlpha(), 0.5f);

  field->OnClick(&input_);
  field->Blur(&input_);  // nothing entered: the placeholder again
  EXPECT_EQ(field->GetTextSprite()->GetText(), L"name");
  EXPECT_EQ(keyboard()->textReceiver, nullptr);
}

TEST_F(InputComponentTest, BackspaceOnAnEmptyFieldDoesNothing) {
  // A password field keeps its real text beside the stars, so the empty case is tried in both
  // modes.
  for (uint16_t flags :
       {uint16_t(InputComponent::kLetters), uint16_t(InputComponent::kLetters | InputComponent::kPassword)}) {
    auto field = Field(flags);
    field->OnClick(&input_);
    Press(kBackspace);
    EXPECT_EQ(field->GetText(), L"");
    Type(L"ab");
    Press(kBackspace);
    Press(kBackspace);
    // The third backspace meets an empty field after two characters. It must neither move the text
    // from its padding at x = 10 nor end the editing, and the next character still arrives.
    Press(kBackspace);
    EXPECT_EQ(field->GetText(), L"");
    EXPECT_EQ(field->GetTextSprite()->x, 10.0f);
    EXPECT_TRUE(field->IsEditing());
    Type(L"c");
    EXPECT_EQ(field->GetText(), L"c");
    field->Blur(&input_);
  }
}

TEST_F(InputComponentTest, TypingPastTheFieldScrollsAndBackspaceScrollsBack) {
  auto field = Field(InputComponent::kLetters);
  TextSprite* text = field->GetTextSprite();
  TextSprite* caret = field->GetCaret();
  EXPECT_EQ(text->x, 10.0f);
  EXPECT_EQ(text->y, 2.0f);
  field->OnClick(&input_);
  Type(L"abcdefghij");  // 80 wide: just fits
  EXPECT_EQ(text->x, 10.0f);
  EXPECT_TRUE(field->GetScrollSteps().empty());
  Type(L"klmno");  // 120 wide: 40 past the inside
  // 15 glyphs are 120 wide, 40 more than the inside, so the text starts at 10 - 40 = -30.
  EXPECT_EQ(text->x, -30.0f);
  // Each character past the edge leaves one step, here five of 8, and a backspace takes its step
  // off again. That is how the text gets back to exactly 10.
  EXPECT_EQ(field->GetScrollSteps().size(), 5u);
  // The caret follows the end of the text: -30 + 120 = 90. Five backspaces later it is 10 + 80 =
  // 90 again, and only the sixth moves it, to 10 + 72 = 82.
  EXPECT_EQ(caret->x, 90.0f);  // the caret stays at the inner right edge
  for (int i = 0; i < 5; ++i) Press(kBackspace);
  EXPECT_EQ(text->x, 10.0f);
  EXPECT_TRUE(field->GetScrollSteps().empty());
  EXPECT_EQ(caret->x, 90.0f);
  Press(kBackspace);
  EXPECT_EQ(caret->x, 82.0f);
  EXPECT_EQ(field->GetText(), L"abcdefghi");
}

TEST_F(InputComponentTest, EscapeAfterScrollingLeavesTheTextInView) {
  auto field = Field(InputComponent::kLetters);
  field->OnClick(&input_);
  // 16 glyphs are 128 wide, so the text has been shifted 48 to the left when Escape comes.
  Type(L"abcdefghijklmnop");
  ASSERT_LT(field->GetTextSprite()->x, 10.0f);
  Press(kEscape);
  EXPECT_EQ(field->GetTextSprite()->x, 10.0f);
  // Steps left over from the cleared text would be undone by later backspaces and push the new
  // text too far right.
  EXPECT_TRUE(field->GetScrollSteps().empty());
  field->OnClick(&input_);
  Type(L"abc");
  EXPECT_EQ(field->GetTextSprite()->x, 10.0f);
  EXPECT_EQ(field->GetCaret()->x, 34.0f);
  Type(L"defghijkl");  // 96 wide: 16 past
  EXPECT_EQ(field->GetTextSprite()->x, -6.0f);
  // The first two backspaces undo the two scroll steps; the other ten only shorten the text and
  // leave x at 10.
  for (int i = 0; i < 12; ++i) Press(kBackspace);
  EXPECT_EQ(field->GetTextSprite()->x, 10.0f);
}

TEST_F(InputComponentTest, ADeletedFieldIsNoLongerTheKeyboardsReceiver) {
  auto field = Field(InputComponent::kLetters);
  field->Focus(&input_);
  ASSERT_EQ(keyboard()->textReceiver, field.get());
  // The keyboard holds a plain pointer to its receiver, so the destructor has to take the field
  // out; otherwise the next key press would go to a deleted object.
  field.reset();
  EXPECT_EQ(keyboard()->textReceiver, nullptr);
  Press(kEscape);  // reaches the key arrays again
  keyboard()->KeyDown(kEnter);
  EXPECT_TRUE(keyboard()->pressed[kEnter]);

  // A field that lost the keyboard to another one leaves the other one alone.
  auto first = Field(InputComponent::kLetters);
  auto second = Field(InputComponent::kLetters);
  first->Focus(&input_);
  second->Focus(&input_);
  // The destructor may clear the receiver only if it is still this field; clearing it regardless
  // would cut off the second field while it is being edited.
  first.reset();
  EXPECT_EQ(keyboard()->textReceiver, second.get());
}

TEST_F(InputComponentTest, TheTextIsClippedToTheFieldInOurWindowsPixels) {
  auto field = std::make_unique<InputComponent>(L"", L"UI_Font", InputComponent::kLetters);
  field->SetPosition(-200, 100, 1);
  field->SetSize(380, 46);
  field->SetPadding(10, 2);  // 400 x 50
  TextSprite* text = field->GetTextSprite();
  EXPECT_TRUE(text->clipEnabled);
  EXPECT_EQ(text->clipX, 512 - 200 + 10);
  // Height is counted from the centre with y up, so this is the lower edge: 384 + 100 - 25 = 459.
  EXPECT_EQ(text->clipY, 384 + 100 - 25);
  // The box runs from the inside of the left padding to the outer right edge, 400 - 10 = 390, and
  // covers the full height.
  EXPECT_EQ(text->clipWidth, 390);
  EXPECT_EQ(text->clipHeight, 50);
  // Another window size moves the box with the next change.
  RenderCaps::GetInstance()->viewportWidth = 800;
  RenderCaps::GetInstance()->viewportHeight = 600;
  field->SetPosition(0, 0, 1);
  EXPECT_EQ(text->clipX, 400 + 10);
  EXPECT_EQ(text->clipY, 300 - 25);
  EXPECT_EQ(text->clipWidth, 390);
}

TEST_F(InputComponentTest, AFieldWithoutAFontLogsAndStillKeepsWhatIsTyped) {
  Testing::LogCapture log;
  auto field = std::make_unique<InputComponent>(L"name", L"No_Such_Font", InputComponent::kLetters);
  EXPECT_TRUE(log.Contains("(ERROR) Unable to set text on TextSprite. Font is missing!\r\n"));
  // The constructor has already logged once for the placeholder. Clearing that leaves three
  // messages to count: one for the click and one for each of the two characters.
  log.Clear();
  field->OnClick(&input_);
  Type(L"ab");
  EXPECT_EQ(log.Lines().size(), 3u);  // shown at the start, then after each character
  EXPECT_EQ(field->GetText(), L"ab");
  EXPECT_EQ(field->GetTextSprite()->GetGlyphCount(), 0u);
  field->Blur(&input_);
}
