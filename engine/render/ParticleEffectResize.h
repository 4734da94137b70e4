#pragma once

#include "engine/render/ParticleEffectRanged.h"

namespace Ostrel {

// Starts each particle at a random size between min and max and grows it by speed / 100 units
// per ms, up to the size it was spawned with.
class ParticleEffectResize : public ParticleEffectRanged {
 public:
  using ParticleEffectRanged::ParticleEffectRanged;

  void OnSpawn(Particle* particle) override;
  void OnUpdate(Particle* particle, double ms) override;

 private:
  // The size of the last particle spawned: the emitter's width and height.
  float fullWidth_ = 0.0f;
  float fullHeight_ = 0.0f;
};

}  // namespace Ostrel
