/*
 * Drives one particle emitter from a sprite's frame. Update turns elapsed time into emissions,
 * while Draw renders and thereby ages the particles, so a hidden sprite goes on emitting but its
 * particles stand still.
 */
#include "engine/render/ParticleSprite.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "engine/render/Camera.h"
#include "engine/render/CameraHolder.h"

namespace Ostrel {

ParticleSprite::ParticleSprite() : system_(std::make_unique<ParticleSystem>()) {
  if (g_CurrentCamera) camera_.camera = g_CurrentCamera->camera.load();
}

ParticleSprite::~ParticleSprite() = default;

void ParticleSprite::Update(double ms) {
  SpriteBase::Update(ms);
  system_->generationTimer += ms;
  if (system_->generationTimer >= system_->generationFrequency) {
    // Restarts from 0 and drops any excess: at a frequency of 100, a 250 ms update emits once.
    system_->generationTimer = 0.0;
    system_->Emit();
  }
}

void ParticleSprite::Draw(double ms) {
  if (!visible_) return;
  glPushMatrix();
  if (GetParent()) {
    DrawParticlesWithCamera(&camera_, system_.get(), ms);
  } else {
    system_->Render(ms);
  }
  glPopMatrix();
}

void DrawParticlesWithCamera(CameraHolder* holder, ParticleSystem* system, double ms) {
  if (!system) return;
  Camera* camera = holder ? holder->camera.load() : nullptr;
  if (!camera) {
    system->Render(ms);
    return;
  }
  GLfloat modelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  // Elements 12 and 13 are the x and y translation of the column-major matrix, to be read before
  // glLoadIdentity wipes them.
  system->position = {modelView[12], modelView[13], 0.0f};
  glLoadIdentity();
  gluLookAt(camera->eye.x, camera->eye.y, camera->eye.z, camera->target.x, camera->target.y, camera->target.z,
            camera->up.x, camera->up.y, camera->up.z);
  system->Render(ms);
}

}  // namespace Ostrel
