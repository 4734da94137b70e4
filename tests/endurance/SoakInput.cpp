/*
 * Turns random draws and scripted steps into SDL events stamped with the current window's id.
 * Presses and moves are pushed at once, while most releases, and the press of a scripted click,
 * wait in later_ until Flush reaches their frame. Frame therefore flushes first and draws new
 * input afterwards. The pointer position is shared by random and scripted input, so a scripted
 * click bars random moves and buttons until it is over. The virtual joystick goes another way: its
 * state is set directly, with no event pushed here.
 */
#include "SoakInput.h"

#include <algorithm>

#include "platform/KeyMap.h"
#include "platform/Window.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The game's bound keys (arrows, Ctrl, space; Escape apart, as it leaves every menu) and the
// keys players press anyway (Enter, P, Shift, Alt, Tab, Backspace ...).
constexpr int32_t kBoundKeys[] = {37, 38, 39, 40, 17, 32};
constexpr int32_t kEscape = 27;
constexpr int32_t kOtherKeys[] = {13, 'P', 16, 18, 9, 8, 'A', 'Z', 'S', 'D', 'W', 112, 123, 46, 36, 35};

// Without a window the id is 0, and the events are still pushed.
Uint32 WindowId() {
  Platform::Window* window = Platform::Window::Current();
  return window && window->Handle() ? SDL_GetWindowID(window->Handle()) : 0;
}

}  // namespace

SoakInput::SoakInput(uint32_t seed) : random_(seed) {}

SoakInput::~SoakInput() { DetachJoystick(); }

// The device has 2 axes, 4 buttons and 1 hat; RandomJoystick and ReleaseAll use the same numbers,
// so change them together. If opening fails the index stays set, and DetachJoystick still removes
// the device.
bool SoakInput::AttachJoystick() {
  joystickIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
  if (joystickIndex_ < 0) return false;
  joystick_ = SDL_JoystickOpen(joystickIndex_);
  return joystick_ != nullptr;
}

// Closes the handle before the device behind it is detached. Both fields are reset, so the
// destructor does nothing more after an explicit call.
void SoakInput::DetachJoystick() {
  if (joystick_) SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  if (joystickIndex_ >= 0 && SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickDetachVirtual(joystickIndex_);
  joystickIndex_ = -1;
}

// Delayed events also end up here, so events_ counts them at the frame they go out, not when they
// are queued. Joystick changes are not counted.
void SoakInput::Push(SDL_Event& event) {
  SDL_PushEvent(&event);
  ++events_;
}

void SoakInput::PushLater(int frame, const SDL_Event& event) { later_.push_back({frame, event}); }

void SoakInput::Flush(int frame) {
  // In queue order, so a click's press goes before its release.
  std::vector<Later> due;
  // Events still to come move to the front and those due, overdue ones included, to the back. The
  // partition must be stable, since both groups rely on keeping their queue order.
  auto split = std::stable_partition(later_.begin(), later_.end(),
                                     [frame](const Later& l) { return l.frame > frame; });
  due.assign(split, later_.end());
  later_.erase(split, later_.end());
  for (Later& l : due) Push(l.event);
}

// A code with no scancode is dropped before heldKeys_ is touched. Pressing a held key again pushes
// another key-down but adds no second entry.
void SoakInput::Key(int32_t vk, bool down) {
  const SDL_Scancode scancode = Platform::ScancodeFromVirtualKey(static_cast<uint32_t>(vk));
  if (scancode == SDL_SCANCODE_UNKNOWN) return;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  Push(e);
  if (down) {
    if (std::find(heldKeys_.begin(), heldKeys_.end(), vk) == heldKeys_.end()) heldKeys_.push_back(vk);
  } else {
    std::erase(heldKeys_, vk);
  }
}

void SoakInput::Button(int button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = WindowId();
  e.button.button = static_cast<Uint8>(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = pointerX_;
  e.button.y = pointerY_;
  Push(e);
}

void SoakInput::Move(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = WindowId();
  // The relative motion needs the old position, so it is worked out before pointerX_ and pointerY_
  // are overwritten below: from x 512 to 530 gives xrel 18.
  e.motion.xrel = x - pointerX_;
  e.motion.yrel = y - pointerY_;
  e.motion.x = pointerX_ = x;
  e.motion.y = pointerY_ = y;
  Push(e);
}

// Out of 100 draws, 72 give a bound key, 3 Escape, 17 one of the other keys and 8 any code from 1
// to 254.
int32_t SoakInput::RandomKey() {
  const int pick = Below(100);
  if (pick < 72) return kBoundKeys[Below(static_cast<int>(std::size(kBoundKeys)))];
  if (pick < 75) return kEscape;
  if (pick < 92) return kOtherKeys[Below(static_cast<int>(std::size(kOtherKeys)))];
  return 1 + Below(254);  // anything, mapped or not
}

void SoakInput::TypeText(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = WindowId();
  // Text too long for the event's fixed array is cut, and the copy is always terminated.
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  Push(e);
}

void SoakInput::Tap(int frame, int32_t vk) {
  Key(vk, true);
  const SDL_Scancode scancode = Platform::ScancodeFromVirtualKey(static_cast<uint32_t>(vk));
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.windowID = WindowId();
  up.key.state = SDL_RELEASED;
  up.key.keysym.scancode = scancode;
  up.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  PushLater(frame + 2, up);
  // The release is already queued, so the key leaves the list now and ReleaseAll won't send
  // another one.
  std::erase(heldKeys_, vk);
}

void SoakInput::ClickAt(int frame, int x, int y) {
  // The pointer arrives first: the menus pick what is under it on one frame, the click on a
  // later one.
  Move(x, y);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = WindowId();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  PushLater(frame + 3, e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  PushLater(frame + 5, e);
  // Called at frame 100, the press goes out at 103 and the release at 105; Frame lets the pointer
  // move again from 107.
  pointerHeldUntil_ = frame + 6;
}

void SoakInput::ReleaseAll(int frame) {
  // Walks a copy, because Key erases from heldKeys_ while the loop runs. Keys pressed by Frame
  // stay listed after their queued release, so they may get a second key-up here. The later_ queue
  // is left as it is.
  for (int32_t vk : std::vector<int32_t>(heldKeys_)) Key(vk, false);
  for (int button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) Button(button, false);
  if (joystick_) {
    for (int b = 0; b < 4; ++b) SDL_JoystickSetVirtualButton(joystick_, b, 0);
    SDL_JoystickSetVirtualAxis(joystick_, 0, 0);
    SDL_JoystickSetVirtualAxis(joystick_, 1, 0);
    SDL_JoystickSetVirtualHat(joystick_, 0, SDL_HAT_CENTERED);
  }
  (void)frame;
}

void SoakInput::RandomJoystick() {
  // Returns before drawing anything, so the same seed gives a different sequence with and without
  // a joystick.
  if (!joystick_) return;
  const int pick = Below(10);
  if (pick < 4) {
    // A stick move: an end, the middle or anywhere between.
    static const Sint16 kStops[] = {-32768, -20000, 0, 0, 20000, 32767};
    const int axis = Below(2);
    // One time in three the value is spread over the whole range, -32768 to 32767; otherwise it is
    // a stop, and the doubled 0 makes the centre twice as likely as any other stop.
    const Sint16 value = Below(3) == 0 ? static_cast<Sint16>(static_cast<int>(random_() % 65536) - 32768)
                                       : kStops[Below(static_cast<int>(std::size(kStops)))];
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  } else if (pick < 8) {
    const int button = Below(4);
    SDL_JoystickSetVirtualButton(joystick_, button, static_cast<Uint8>(Below(2)));
  } else {
    static const Uint8 kHats[] = {SDL_HAT_CENTERED, SDL_HAT_UP,     SDL_HAT_DOWN,     SDL_HAT_LEFT,
                                  SDL_HAT_RIGHT,    SDL_HAT_LEFTUP, SDL_HAT_RIGHTDOWN};
    SDL_JoystickSetVirtualHat(joystick_, 0, kHats[Below(static_cast<int>(std::size(kHats)))]);
  }
}

void SoakInput::Frame(int frame, bool quiet) {
  Flush(frame);
  const bool clicking = frame <= pointerHeldUntil_;
  // The pointer: small moves often, jumps anywhere (a little outside the window too) at times.
  if (!clicking && Chance(250)) {
    int x = pointerX_ + Below(61) - 30;
    int y = pointerY_ + Below(61) - 30;
    if (Chance(200)) {
      x = Below(kWidth + 40) - 20;
      y = Below(kHeight + 40) - 20;
    }
    // Small steps of up to 30 pixels add up, so the clamp keeps the pointer within 20 pixels of
    // the window.
    Move(std::clamp(x, -20, kWidth + 20), std::clamp(y, -20, kHeight + 20));
  }
  // Comes after Flush, so releases queued earlier still go out in quiet frames.
  if (quiet) return;
  // Keys: a press held for a random number of frames, or a release of a held one.
  if (Chance(120)) {
    const int32_t vk = RandomKey();
    Key(vk, true);
    const SDL_Scancode scancode = Platform::ScancodeFromVirtualKey(static_cast<uint32_t>(vk));
    if (scancode != SDL_SCANCODE_UNKNOWN) {
      SDL_Event up{};
      up.type = SDL_KEYUP;
      up.key.windowID = WindowId();
      up.key.state = SDL_RELEASED;
      up.key.keysym.scancode = scancode;
      up.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
      // Half the presses last 1 to 4 frames, the others 1 to 90, which gives both taps and long
      // holds.
      PushLater(frame + 1 + (Chance(500) ? Below(4) : Below(90)), up);
    }
  }
  if (Chance(15)) {
    // Typed text, for screens that take it.
    static const char* const kTexts[] = {"a", "Z", "7", " ", "\xc3\xa9", "\xe2\x82\xac", "_", "?"};
    TypeText(kTexts[Below(static_cast<int>(std::size(kTexts)))]);
  }
  // Mouse buttons: mostly the left one, a press and a release a few frames on.
  if (!clicking && Chance(40)) {
    const int pick = Below(10);
    const int button = pick < 8 ? SDL_BUTTON_LEFT : pick < 9 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
    Button(button, true);
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.windowID = WindowId();
    up.button.button = static_cast<Uint8>(button);
    up.button.state = SDL_RELEASED;
    up.button.clicks = 1;
    // The release carries the position of the press, even if the pointer moves in between.
    up.button.x = pointerX_;
    up.button.y = pointerY_;
    PushLater(frame + 1 + Below(12), up);
  }
  if (Chance(8)) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = WindowId();
    e.wheel.y = Below(2) ? 1 : -1;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(e);
  }
  if (Chance(60)) RandomJoystick();
  // Now and then the window loses the focus for a moment.
  if (Chance(2)) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    // The same event is reused for the focus coming back, 1 to 30 frames later.
    PushLater(frame + 1 + Below(30), e);
  }
}
