#pragma once

#include "engine/effects/ParticleEffectBase.h"

namespace Ostrel {

// Starts each particle at a random angle between min and max degrees and turns it by
// speed / 100 degrees per ms.
class ParticleEffectRotate : public ParticleEffectBase {
 public:
  ParticleEffectRotate(float min, float max, float speed) : min_(min), max_(max), speed_(speed) {}

  void OnSpawn(Particle* particle) override;
  void OnDeath(Particle*) override {}
  void OnUpdate(Particle* particle, double ms) override;

  float GetMin() const { return min_; }
  float GetMax() const { return max_; }
  float GetSpeed() const { return speed_; }

 private:
  float min_;
  float max_;
  float speed_;
};

}  // namespace Ostrel
