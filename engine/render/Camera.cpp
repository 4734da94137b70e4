/*
 * Sets up the GL view and moves the eye and target, at once or by a tween. MoveTo and LookAt share
 * Glide, and Update must run each frame to copy tween values into the points that Apply reads.
 */
#include "engine/render/Camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace Ostrel {

Camera::Camera() = default;
Camera::~Camera() = default;

void Camera::Bounds(int width, int height, int& left, int& right, int& bottom, int& top) {
  // Integer division drops the odd pixel: a width of 801 gives -400 to 400.
  left = -(width / 2);
  right = width / 2;
  bottom = -(height / 2);
  top = height / 2;
}

void Camera::Apply(unsigned mode, int width, int height) const {
  int l, r, b, t;
  Bounds(width, height, l, r, b, t);
  if (mode == kPerspective) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The bounds apply at the near distance of 1.0, so one unit there covers one pixel.
    glFrustum(l, r, b, t, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
  } else if (mode == kOrthographic) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(l, r, b, t, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
}

void Camera::Glide(std::unique_ptr<Tween>& tween, CameraVector& point, CameraVector& goal, float x, float y,
                   float z, bool animate) {
  if (tween) return;
  if (animate) {
    goal = {x, y, z};
    const float from[4] = {point.x, point.y, point.z, 0};
    const float to[4] = {x, y, z, 0};
    tween = std::make_unique<Tween>(from, to, kGlideMs, 0.0f);
  } else {
    point = goal = {x, y, z};
  }
}

void Camera::MoveTo(float x, float y, float z, bool animate) {
  Glide(eyeTween_, eye, eyeGoal, x, y, z, animate);
}

void Camera::LookAt(float x, float y, float z, bool animate) {
  Glide(targetTween_, target, targetGoal, x, y, z, animate);
}

void Camera::EndGlides() {
  // The goal keeps the place aimed for, although the point stops short of it.
  eyeTween_.reset();
  targetTween_.reset();
}

void Camera::Step(std::unique_ptr<Tween>& tween, CameraVector& point) {
  if (!tween) return;
  tween->Update();
  point = {tween->Current(0), tween->Current(1), tween->Current(2)};
  // Dropped only after its last value is copied; from then on Glide accepts a new move.
  if (!tween->IsActive()) tween.reset();
}

void Camera::Update() {
  Step(eyeTween_, eye);
  Step(targetTween_, target);
}

}  // namespace Ostrel
