#pragma once

#include <atomic>

namespace Ostrel {

class Camera;

// Holds the camera of the screen being entered; read when drawing particles.
struct CameraHolder {
  std::atomic<Camera*> camera{nullptr};
};

// Made on first use by the state manager, freed by the kernel's shutdown.
extern CameraHolder* g_CurrentCamera;

}  // namespace Ostrel
