#pragma once

namespace Ostrel {
class InputManager;
}

// Binds the game's keyboard and joystick actions, in the application's order. The application's
// start-up and the test window program both use it.
void BindGameInput(Ostrel::InputManager* input);
