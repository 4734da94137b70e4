/*
 * Owns a screen's scene and UI, updating and drawing the scene first. A suspended state does
 * neither.
 */
#include "engine/state/StateBase.h"

#include <GL/gl.h>

#include "engine/render/RenderCaps.h"
#include "engine/render/SceneManager.h"
#include "engine/ui/UIManager.h"

namespace Ostrel {

StateBase::StateBase() : scene_(std::make_unique<SceneManager>()), ui_(std::make_unique<UIManager>()) {}

StateBase::~StateBase() {
  pendingEvent_.reset();
  scene_.reset();
  ui_.reset();
}

void StateBase::Update(double ms) {
  if (suspended_) return;
  if (scene_) scene_->Update(ms);
  if (ui_) ui_->Update(ms);
}

void StateBase::Draw(double ms) {
  if (!scene_ || suspended_) return;
  const int width = RenderCaps::GetInstance()->viewportWidth;
  const int height = RenderCaps::GetInstance()->viewportHeight;
  Camera* camera = scene_->GetCamera();
  scene_->Render(ms);
  if (camera) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the centre for the UI. The halves are whole numbers: a width of 801 spans
    // -400 to 400.
    glOrtho(-(width / 2), width / 2, -(height / 2), height / 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  if (ui_) ui_->Render(ms);
  // Puts the perspective view back after the UI's flat projection.
  if (camera) camera->Apply(Camera::kPerspective, width, height);
}

}  // namespace Ostrel
