/*
 * Hands events straight to the kernel and checks what each one changes in the keyboard, mouse,
 * joypad, viewport, focus, clock, message queue or log. Handling is synchronous, so a test can
 * look at the result right after sending. Held flags last until the matching release, while
 * pressed and released flags and the wheel last only until the input frame ends. Several tests
 * also send the wrong number of arguments and expect the earlier state to remain.
 */
#include <gtest/gtest.h>

#include "engine/input/InputManager.h"
#include "engine/input/InputReceiver.h"
#include "engine/kernel/Kernel.h"
#include "engine/render/RenderCaps.h"
#include "engine/state/StateManager.h"
#include "platform/EventPump.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/TestKernel.h"

using namespace Ostrel;

namespace {

class KernelEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    kernel.Initialize();
    kernel.SetInput(std::make_unique<InputManager>(nullptr, true));
  }
  // The messages belong to the platform and not to the kernel, so they are cleared to keep a quit
  // posted by one test from reaching the next.
  void TearDown() override {
    kernel.Shutdown();
    Platform::ClearMessages();
  }
  void Send(uint32_t type, std::vector<int32_t> ints = {}, std::vector<std::wstring> strings = {}) {
    KernelEvent event(type);
    event.ints = std::move(ints);
    event.strings = std::move(strings);
    kernel.HandleEvent(event);
  }
  Keyboard& keys() { return *kernel.GetInput()->GetKeyboard(); }
  Mouse& mouse() { return *kernel.GetInput()->GetMouse(); }
  Joypad& pad() { return *kernel.GetInput()->GetJoypad(); }

  // Declared before the kernel, so it is constructed first and destroyed last.
  Testing::FakeClock clock{5000};
  Testing::TestKernel kernel;
};

struct Receiver : InputReceiver {
  std::vector<wchar_t> chars;
  std::vector<int32_t> keys;
  void OnCharacter(wchar_t c) override { chars.push_back(c); }
  void OnKeyDown(int32_t k) override { keys.push_back(k); }
};

}  // namespace

TEST_F(KernelEvents, ResizeSetsTheViewportAndAZeroHeightCountsAsOne) {
  Send(Resize, {800, 0});
  EXPECT_EQ(RenderCaps::GetInstance()->viewportWidth, 800);
  EXPECT_EQ(RenderCaps::GetInstance()->viewportHeight, 1);
  Send(Resize, {640});  // too few arguments
  EXPECT_EQ(RenderCaps::GetInstance()->viewportWidth, 800);
}

TEST_F(KernelEvents, KeysAndMouseButtons) {
  Send(KeyDown, {38});
  EXPECT_TRUE(keys().pressed[38] && keys().held[38]);
  Send(KeyUp, {38});
  EXPECT_TRUE(keys().released[38]);
  EXPECT_FALSE(keys().held[38]);
  Send(KeyDown, {300});
  Send(KeyUp, {300});
  Send(KeyDown, {});
  // Key 300 is out of range and the last event names no key, so each list still holds just the
  // entry of key 38.
  EXPECT_TRUE(keys().pressedThisFrame.size() == 1 && keys().releasedThisFrame.size() == 1);

  Send(MouseButtonDown, {1});
  EXPECT_TRUE(mouse().pressed[1] && mouse().held[1]);
  Send(MouseButtonUp, {1});
  EXPECT_TRUE(mouse().released[1] && !mouse().held[1]);
  Send(MouseButtonDown, {3});  // no such button
  Send(MouseButtonDown, {-1});
  // Buttons 3 and -1 must not end up in a neighbouring slot.
  EXPECT_FALSE(mouse().held[0] || mouse().held[2]);
}

TEST_F(KernelEvents, AnIdlePassEndsTheInputFrame) {
  Send(KeyDown, {38});
  Send(MouseButtonDown, {1});
  Send(MouseButtonDown, {2});
  Send(MouseButtonUp, {2});
  Send(MouseWheel, {120});
  // Buttons are numbered from 1 in the event and from 0 in the arrays: 1 and 2 set entries 0 and
  // 1.
  Send(PadButtonsDown, {1, 2});
  Send(PadButtonUp, {2});
  // An axis runs from 0 to 65535 with its rest position at 32768, so this is fully left and level.
  Send(PadMove, {0, 32768});
  kernel.IdlePass();
  EXPECT_FALSE(keys().pressed[38]);
  EXPECT_TRUE(keys().held[38]);
  EXPECT_TRUE(keys().pressedThisFrame.empty());
  EXPECT_FALSE(mouse().pressed[1]);
  EXPECT_TRUE(mouse().held[1]);
  EXPECT_FALSE(mouse().released[2]);
  EXPECT_EQ(mouse().wheel, 0);
  EXPECT_FALSE(pad().pressed[0]);
  EXPECT_TRUE(pad().held[0]);
  EXPECT_FALSE(pad().released[1]);
  EXPECT_FALSE(pad().pressed[Joypad::kLeft]);
  EXPECT_TRUE(pad().held[Joypad::kLeft]);
}

TEST_F(KernelEvents, MouseMoveAndWheelNeedExactlyTheirArguments) {
  // The mouse position is counted from the middle of the viewport with y pointing up, so the size
  // has to be known: (0, 0) becomes 0 - 512 = -512 and 384 - 0 = 384.
  RenderCaps::GetInstance()->viewportWidth = 1024;
  RenderCaps::GetInstance()->viewportHeight = 768;
  Send(MouseMove, {0, 0});
  EXPECT_EQ(mouse().x, -512);
  EXPECT_EQ(mouse().y, 384);
  Send(MouseMove, {512, 384});
  EXPECT_EQ(mouse().x, 0);
  EXPECT_EQ(mouse().y, 0);
  // Had the third argument been overlooked, x would now be 10 - 512 = -502.
  Send(MouseMove, {10, 10, 10});
  EXPECT_EQ(mouse().x, 0);
  Send(MouseWheel, {-120});
  EXPECT_EQ(mouse().wheel, -120);
  Send(MouseWheel, {240, 1});
  EXPECT_EQ(mouse().wheel, -120);
}

TEST_F(KernelEvents, CharactersGoOnlyToATextReceiver) {
  Receiver receiver;
  // No receiver is set yet, so this character is dropped and must not turn up in the list below.
  Send(Character, {'a'});
  keys().textReceiver = &receiver;
  Send(Character, {0xE9});
  Send(KeyDown, {8});
  Send(KeyDown, {8});  // auto-repeat reaches the receiver again
  Send(KeyUp, {27});
  EXPECT_EQ(receiver.chars, std::vector<wchar_t>{0xE9});
  EXPECT_EQ(receiver.keys, (std::vector<int32_t>{8, 8}));
  // With a receiver set, a key press goes to it instead of the keyboard's state.
  EXPECT_FALSE(keys().held[8]);
  EXPECT_TRUE(keys().released[27]);  // released keys are still written
  // The receiver is local to this test, while the kernel lives on until TearDown; the pointer is
  // cleared before it would dangle.
  keys().textReceiver = nullptr;
}

TEST_F(KernelEvents, JoypadButtonsAndStick) {
  Send(PadButtonsDown, {1, 2});
  EXPECT_TRUE(pad().held[0] && pad().held[1] && pad().pressed[1]);
  Send(PadButtonUp, {2});
  EXPECT_TRUE(pad().released[1] && !pad().held[1] && pad().held[0]);
  Send(PadButtonsDown, {9, 0});  // out of range
  Send(PadMove, {0, 65535});
  EXPECT_TRUE(pad().held[Joypad::kLeft] && pad().pressed[Joypad::kLeft]);
  EXPECT_TRUE(pad().held[Joypad::kDown]);
  pad().EndFrame();
  Send(PadMove, {32768, 65535});
  EXPECT_TRUE(pad().released[Joypad::kLeft] && !pad().held[Joypad::kLeft]);
  EXPECT_FALSE(pad().released[Joypad::kRight]);  // never held, so not released
  EXPECT_TRUE(pad().held[Joypad::kDown]);
  // One argument is too few. If its 0 were taken as x, left would be held again.
  Send(PadMove, {0});
  EXPECT_FALSE(pad().held[Joypad::kLeft]);
}

TEST_F(KernelEvents, FocusPauseAndQuit) {
  Send(Deactivate);
  EXPECT_FALSE(kernel.IsFocused());
  clock.Advance(500);
  Send(Activate);
  EXPECT_TRUE(kernel.IsFocused());
  // Activation restarts the tick at 5000 + 500, so the time spent without focus doesn't count
  // towards the next frame.
  EXPECT_DOUBLE_EQ(kernel.GetClock().LastTick(), 5500.0);
  Send(TogglePause);
  EXPECT_TRUE(kernel.IsPaused());
  Send(TogglePause);
  EXPECT_FALSE(kernel.IsPaused());

  Send(Quit);
  Platform::Message message;
  // Quit doesn't stop the kernel on the spot but posts a message for the loop to find.
  ASSERT_TRUE(Platform::PeekMessage(message));
  EXPECT_TRUE(message.quit);
}

TEST_F(KernelEvents, UnknownEventsAndBadActivationsAreLoggedOrIgnored) {
  Testing::LogCapture log;
  Send(16);
  Send(ActivateState);
  Send(ActivateState, {}, {L"a", L"b"});
  // A single line shows that the activations with no name and with two names were passed over
  // silently.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"(ERROR) Unknown event passed to kernel (16).\r\n"});
  Send(ActivateState, {}, {L"nowhere"});
  EXPECT_EQ(log.Lines().back(), "(ERROR) Unable to find and activate state 'nowhere'.\r\n");
}
