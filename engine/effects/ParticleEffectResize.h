#pragma once

#include "engine/effects/ParticleEffectBase.h"

namespace Ostrel {

// Starts each particle at a random size between min and max and grows it by speed / 100 units
// per ms, up to the size it was spawned with.
class ParticleEffectResize : public ParticleEffectBase {
 public:
  ParticleEffectResize(float min, float max, float speed) : min_(min), max_(max), speed_(speed) {}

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
  // The size of the last particle spawned: the emitter's width and height.
  float fullWidth_ = 0.0f;
  float fullHeight_ = 0.0f;
};

}  // namespace Ostrel
