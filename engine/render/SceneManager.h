#pragma once

#include <memory>

#include "engine/state/Camera.h"

namespace Ostrel {

// A screen's top-level sprites and its camera.
class SceneManager {
 public:
  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void Render(double ms);
  void Update(double ms);
  Camera* GetCamera() { return camera_.get(); }

 private:
  std::unique_ptr<Camera> camera_;
};

}  // namespace Ostrel
