#pragma once

#include "engine/render/ParticleEffectRanged.h"

namespace Ostrel {

// Starts each particle at a random angle between min and max degrees and turns it by
// speed / 100 degrees per ms.
class ParticleEffectRotate : public ParticleEffectRanged {
 public:
  using ParticleEffectRanged::ParticleEffectRanged;

  void OnSpawn(Particle* particle) override;
  void OnUpdate(Particle* particle, double ms) override;
};

}  // namespace Ostrel
