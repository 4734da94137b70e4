/*
 * Feeds raw key codes and pad button masks straight into the keyboard and joypad that an
 * InputManager owns, then asks about them through the names bound to them. Pressed and released
 * are marks that last until EndFrame, while held spans frames. The tests also pin down what
 * happens when a name has two bindings, when a text receiver is attached, and when there is no
 * joypad at all.
 */
#include "engine/input/InputManager.h"

#include <gtest/gtest.h>

#include "engine/input/InputReceiver.h"

using Ostrel::InputManager;

namespace {
struct Sink : Ostrel::InputReceiver {
  void OnCharacter(wchar_t) override {}
  void OnKeyDown(int32_t) override {}
};
}  // namespace

TEST(InputManager, QueriesAnswerForTheFirstBindingOnly) {
  InputManager input(nullptr, true);
  input.BindKey(38, "jump");
  // The second binding of the same name adds nothing to the query: code 32 alone leaves "jump"
  // unpressed, and only 38, bound first, answers.
  input.BindKey(32, "jump");
  input.BindPad(1, "joy_jump");
  input.BindPad(9, "joy_bad");
  input.GetKeyboard()->KeyDown(32);
  EXPECT_FALSE(input.IsKeyPressed("jump"));
  input.GetKeyboard()->KeyDown(38);
  EXPECT_TRUE(input.IsKeyPressed("jump"));
  EXPECT_FALSE(input.IsKeyPressed("Jump"));
  EXPECT_FALSE(input.IsKeyPressed("never_bound"));
  // The argument is a bit mask, not a button number: 2 has bit 1 set, which is the button bound to
  // "joy_jump".
  input.GetJoypad()->ButtonsDown(2);
  EXPECT_TRUE(input.IsPadPressed("joy_jump"));
  EXPECT_FALSE(input.IsPadHeld("joy_bad"));
}

TEST(InputManager, KeyLifeOverFrames) {
  InputManager input(nullptr, false);
  input.BindKey(37, "move_left");
  auto& keys = *input.GetKeyboard();
  keys.KeyDown(37);
  EXPECT_TRUE(input.IsKeyPressed("move_left") && input.IsKeyHeld("move_left"));
  keys.EndFrame();
  keys.KeyDown(37);  // auto-repeat while held: no second press
  EXPECT_FALSE(input.IsKeyPressed("move_left"));
  EXPECT_TRUE(input.IsKeyHeld("move_left"));
  keys.EndFrame();
  keys.KeyUp(37);
  EXPECT_TRUE(input.IsKeyReleased("move_left"));
  EXPECT_FALSE(input.IsKeyHeld("move_left"));
  keys.EndFrame();
  EXPECT_FALSE(input.IsKeyReleased("move_left"));

  // Down and up within one frame.
  keys.KeyDown(37);
  keys.KeyUp(37);
  EXPECT_TRUE(input.IsKeyPressed("move_left") && input.IsKeyReleased("move_left"));
  EXPECT_FALSE(input.IsKeyHeld("move_left"));
  keys.EndFrame();

  // ClearFrameKeys also forgets that a key pressed this frame is held.
  keys.KeyDown(37);
  keys.ClearFrameKeys();
  EXPECT_FALSE(input.IsKeyHeld("move_left"));
}

TEST(InputManager, TextReceiverSilencesKeyQueriesButNotThePad) {
  InputManager input(nullptr, true);
  input.BindKey(27, "back");
  input.BindPad(0, "joy_kick");
  Sink sink;
  input.GetKeyboard()->textReceiver = &sink;
  input.GetKeyboard()->KeyDown(27);
  input.GetKeyboard()->KeyUp(27);
  input.GetJoypad()->ButtonsDown(1);
  EXPECT_FALSE(input.IsKeyPressed("back"));
  EXPECT_FALSE(input.IsKeyReleased("back"));
  EXPECT_TRUE(input.IsPadPressed("joy_kick"));
  // The query is silenced, not the recording of releases: the earlier KeyUp shows once the
  // receiver is gone. The KeyDown was never recorded as a press, so that stays false.
  input.GetKeyboard()->textReceiver = nullptr;
  EXPECT_TRUE(input.IsKeyReleased("back"));
  EXPECT_FALSE(input.IsKeyPressed("back"));
}

TEST(InputManager, NoJoypadMeansPadQueriesAnswerFalse) {
  InputManager input(nullptr, false);
  input.BindPad(0, "joy_kick");
  EXPECT_EQ(input.GetJoypad(), nullptr);
  EXPECT_FALSE(input.IsPadPressed("joy_kick"));
  EXPECT_FALSE(input.IsPadHeld("joy_kick"));
  EXPECT_FALSE(input.IsPadReleased("joy_kick"));
}
