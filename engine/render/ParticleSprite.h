#pragma once

#include <memory>

#include "engine/render/CameraHolder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteBase.h"

namespace Ostrel {

// A sprite node that owns one particle emitter. Attached under another sprite its particles
// stay in world space where they were emitted; attached directly to a scene they move with it.
// It keeps the camera of the screen being entered when it is made (the screen it is made for),
// so a screen drawn while another is entered never reads that one's camera.
class ParticleSprite : public SpriteBase {
 public:
  ParticleSprite();
  ~ParticleSprite() override;

  // The sprite's own update, then the emission timer: once it reaches the generation frequency
  // it restarts and the system emits (every update with a frequency of 0).
  void Update(double ms) override;
  void Draw(double ms) override;

  ParticleSystem* GetSystem() { return system_.get(); }

 private:
  std::unique_ptr<ParticleSystem> system_;
  CameraHolder camera_;
};

// Moves the emitter to the translation of the current model-view matrix, then renders the
// system under the camera's view alone. Without a camera the system renders where it is.
void DrawParticlesWithCamera(CameraHolder* holder, ParticleSystem* system, double ms);

}  // namespace Ostrel
