#pragma once

#include "engine/core/KernelEvent.h"

namespace Ostrel {

class InputManager;

// What a frame of the state manager needs from the program that runs it (the kernel): the
// input for the screen, and the carrying out of the screen's request.
class StateHost {
 public:
  virtual ~StateHost() = default;

  virtual InputManager* GetInput() = 0;
  virtual void HandleEvent(KernelEvent& event) = 0;
};

}  // namespace Ostrel
