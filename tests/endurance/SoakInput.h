#pragma once

#include <SDL.h>

#include <cstdint>
#include <random>
#include <vector>

// Random input for the soak, pushed as SDL events (keys, text, mouse, window focus) and as the
// state of an SDL virtual joystick, so that it takes the program's whole input path. Everything
// is decided from its own random source and the frame number, so one seed gives one sequence.
class SoakInput {
 public:
  explicit SoakInput(uint32_t seed);
  ~SoakInput();
  SoakInput(const SoakInput&) = delete;
  SoakInput& operator=(const SoakInput&) = delete;

  // Before the program's input manager is made (SDL's joystick system must be up): attaches
  // the virtual joystick that the program then finds as joystick 1.
  bool AttachJoystick();
  // Before SDL shuts down.
  void DetachJoystick();

  // One frame of random input; `quiet` leaves out keys and clicks (only the pointer moves, and
  // not while a scripted click is on its way).
  void Frame(int frame, bool quiet);
  // Events queued for later frames (releases, the press of a click) go out at their frame.
  void Flush(int frame);

  // Scripted steps: a tap of a virtual-key code, a click at a window pixel.
  void Tap(int frame, int32_t vk);
  void ClickAt(int frame, int x, int y);
  // Text typed into the focused field, at once.
  void TypeText(const char* text);
  // Every key and button up, the stick centred.
  void ReleaseAll(int frame);

  std::mt19937& Random() { return random_; }
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  bool Chance(int perMille) { return Below(1000) < perMille; }

  uint64_t GetEventCount() const { return events_; }

 private:
  struct Later {
    int frame;
    SDL_Event event;
  };

  void Key(int32_t vk, bool down);
  void Button(int button, bool down);
  void Move(int x, int y);
  void Push(SDL_Event& event);
  void PushLater(int frame, const SDL_Event& event);
  int32_t RandomKey();
  void RandomJoystick();

  std::mt19937 random_;
  std::vector<Later> later_;
  std::vector<int32_t> heldKeys_;
  SDL_Joystick* joystick_ = nullptr;
  int joystickIndex_ = -1;
  int pointerX_ = 512;
  int pointerY_ = 384;
  int pointerHeldUntil_ = -1;  // a scripted click keeps the pointer where it is until this frame
  uint64_t events_ = 0;
};
