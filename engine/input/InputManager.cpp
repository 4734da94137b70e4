/*
 * Turns action names into lookups in the keyboard and joypad flag arrays. Binding stores a code
 * under an action; a query finds the first binding of that name and uses its code as the index.
 * Keys and pad slots share one list, and a binding does not record which kind it is.
 */
#include "engine/input/InputManager.h"

#include "engine/input/KeyName.h"
#include "platform/Joystick.h"

namespace Ostrel {

InputManager::InputManager(Platform::Window* window, std::optional<bool> joypadPresent)
    : keyboard_(std::make_unique<Keyboard>()), mouse_(std::make_unique<Mouse>(window)) {
  // The system is asked only when the caller gave no answer.
  bool present = joypadPresent ? *joypadPresent : Platform::Joystick::Present();
  if (present) joypad_ = std::make_unique<Joypad>();
}

InputManager::~InputManager() { Platform::Joystick::Close(); }

void InputManager::BindKey(uint32_t code, const std::string& action) {
  bindings_.push_back({code, GetKeyName(code), action});
}

void InputManager::BindPad(uint32_t slot, const std::string& action) {
  bindings_.push_back({slot, GetPadName(), action});
}

const InputBinding* InputManager::Find(const std::string& action) const {
  for (const auto& binding : bindings_)
    if (binding.action == action) return &binding;
  // A found binding is returned as a pointer into bindings_, which a later BindKey or BindPad can
  // invalidate.
  return nullptr;
}

bool InputManager::Key(const std::string& action, const uint8_t (&flags)[Keyboard::kKeys]) const {
  // While text is being edited, key actions all answer false.
  if (keyboard_->textReceiver) return false;
  const InputBinding* binding = Find(action);
  // An unbound action is false, and the range test is needed because BindKey accepts any code.
  return binding && binding->code < Keyboard::kKeys && flags[binding->code];
}

bool InputManager::Pad(const std::string& action, uint8_t (Joypad::*flags)[Joypad::kSlots]) const {
  if (!joypad_) return false;
  const InputBinding* binding = Find(action);
  // Key code 13, for example, fails the test against 8 slots.
  return binding && binding->code < Joypad::kSlots && ((*joypad_).*flags)[binding->code];
}

bool InputManager::IsKeyPressed(const std::string& action) const { return Key(action, keyboard_->pressed); }
bool InputManager::IsKeyHeld(const std::string& action) const { return Key(action, keyboard_->held); }
bool InputManager::IsKeyReleased(const std::string& action) const { return Key(action, keyboard_->released); }
bool InputManager::IsPadPressed(const std::string& action) const { return Pad(action, &Joypad::pressed); }
bool InputManager::IsPadHeld(const std::string& action) const { return Pad(action, &Joypad::held); }
bool InputManager::IsPadReleased(const std::string& action) const { return Pad(action, &Joypad::released); }

}  // namespace Ostrel
