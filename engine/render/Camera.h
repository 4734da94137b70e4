#pragma once

#include <memory>

#include "engine/core/Tween.h"

namespace Ostrel {

struct CameraVector {
  float x = 0, y = 0, z = 0;
};

// The view of one scene: a perspective projection that shows the plane one unit in front
// of the eye pixel for pixel, with an eye and a target that can glide to new places.
class Camera {
 public:
  static constexpr unsigned kPerspective = 1;
  static constexpr unsigned kOrthographic = 2;
  static constexpr float kGlideMs = 500.0f;

  Camera();
  ~Camera();
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  // Sets the GL projection and model-view matrices for a viewport of width x height.
  void Apply(unsigned mode, int width, int height) const;
  // Ignored while a glide of the eye (or target) runs; animate glides over 500 ms.
  void MoveTo(float x, float y, float z, bool animate);
  void LookAt(float x, float y, float z, bool animate);
  // Ends any running glide where it stands, so that the next MoveTo or LookAt takes effect.
  void EndGlides();
  // Advances the glides; called once per frame.
  void Update();

  bool IsGliding() const { return eyeTween_ || targetTween_; }

  // The frustum's left, right, bottom and top for a viewport: integer halves.
  static void Bounds(int width, int height, int& left, int& right, int& bottom, int& top);

  CameraVector eye{0, 0, 0};
  CameraVector eyeGoal{0, 0, 0};
  CameraVector target{0, 0, -1};
  CameraVector targetGoal{0, 0, -1};
  CameraVector up{0, 1, 0};

 private:
  static void Glide(std::unique_ptr<Tween>& tween, CameraVector& point, CameraVector& goal, float x, float y,
                    float z, bool animate);
  static void Step(std::unique_ptr<Tween>& tween, CameraVector& point);

  std::unique_ptr<Tween> eyeTween_;
  std::unique_ptr<Tween> targetTween_;
};

}  // namespace Ostrel
