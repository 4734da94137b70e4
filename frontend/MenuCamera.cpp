/*
 * Looks straight along negative z by giving eye and target the same x and y; without a camera it
 * does nothing.
 */
#include "frontend/MenuCamera.h"

#include "engine/render/Camera.h"
#include "engine/render/SceneManager.h"

void MenuCamera::Face(Ostrel::SceneManager& scene) {
  Ostrel::Camera* camera = scene.GetCamera();
  if (!camera || camera->IsGliding()) return;
  camera->MoveTo(0.0f, 32.0f, 1.0f, false);
  camera->LookAt(0.0f, 32.0f, -1.0f, false);
}
