#pragma once

namespace Ostrel {
class SceneManager;
}

// The camera of the menu screens.
class MenuCamera {
 public:
  // Puts the scene's camera straight in front of the menus, unless it is gliding somewhere.
  static void Face(Ostrel::SceneManager& scene);
};
