#pragma once

namespace Ostrel {

// A screen's UI components, drawn in pixels over the scene.
class UIManager {
 public:
  UIManager() = default;
  ~UIManager() = default;
  UIManager(const UIManager&) = delete;
  UIManager& operator=(const UIManager&) = delete;

  void Render(double ms);
  void Update(double ms);
};

}  // namespace Ostrel
