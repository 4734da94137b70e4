#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputBinding.h"
#include "engine/input/Joypad.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"

namespace Platform {
class Window;
}

namespace Ostrel {

// The keyboard, mouse and joystick state, asked by action name.
class InputManager {
 public:
  // The joypad exists when a joystick answers now; tests may say whether one is there.
  explicit InputManager(Platform::Window* window, std::optional<bool> joypadPresent = std::nullopt);
  ~InputManager();
  InputManager(const InputManager&) = delete;
  InputManager& operator=(const InputManager&) = delete;

  // A second binding of the same action is kept, but only the first one answers.
  void BindKey(uint32_t code, const std::string& action);
  void BindPad(uint32_t slot, const std::string& action);

  bool IsKeyPressed(const std::string& action) const;
  bool IsKeyHeld(const std::string& action) const;
  bool IsKeyReleased(const std::string& action) const;
  bool IsPadPressed(const std::string& action) const;
  bool IsPadHeld(const std::string& action) const;
  bool IsPadReleased(const std::string& action) const;

  Keyboard* GetKeyboard() { return keyboard_.get(); }
  Mouse* GetMouse() { return mouse_.get(); }
  Joypad* GetJoypad() { return joypad_.get(); }  // null without a joystick

 private:
  const InputBinding* Find(const std::string& action) const;
  bool Key(const std::string& action, const uint8_t (&flags)[Keyboard::kKeys]) const;
  bool Pad(const std::string& action, uint8_t (Joypad::*flags)[Joypad::kSlots]) const;

  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Mouse> mouse_;
  std::unique_ptr<Joypad> joypad_;
  std::vector<InputBinding> bindings_;
};

}  // namespace Ostrel
