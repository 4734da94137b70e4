#pragma once

#include "engine/render/ParticleEffectBase.h"
#include "engine/util/Random.h"

namespace Ostrel {

// A particle effect of one value per particle, configured by min, max and speed: the value starts
// at random between min and max and changes by speed / 100 units per ms.
class ParticleEffectRanged : public ParticleEffectBase {
 public:
  ParticleEffectRanged(float min, float max, float speed) : min_(min), max_(max), speed_(speed) {}

  void OnDeath(Particle*) override {}

  float GetMin() const { return min_; }
  float GetMax() const { return max_; }
  float GetSpeed() const { return speed_; }

 protected:
  float StartValue() const { return RandomRange(min_, max_); }
  float Change(double ms) const { return static_cast<float>(ms * speed_ / 100.0); }

 private:
  float min_;
  float max_;
  float speed_;
};

}  // namespace Ostrel
