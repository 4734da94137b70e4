#pragma once

#include <cstdint>

namespace Ostrel {

// Takes the keyboard over while set (a text field being edited).
class InputReceiver {
 public:
  virtual ~InputReceiver() = default;
  virtual void OnCharacter(wchar_t code) = 0;
  virtual void OnKeyDown(int32_t code) = 0;
};

}  // namespace Ostrel
