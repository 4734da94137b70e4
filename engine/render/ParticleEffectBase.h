#pragma once

namespace Ostrel {

struct Particle;

// A behaviour applied by a particle system to every one of its particles.
class ParticleEffectBase {
 public:
  ParticleEffectBase() = default;
  virtual ~ParticleEffectBase() = default;
  ParticleEffectBase(const ParticleEffectBase&) = delete;
  ParticleEffectBase& operator=(const ParticleEffectBase&) = delete;

  virtual void OnSpawn(Particle* particle) = 0;
  virtual void OnDeath(Particle* particle) = 0;
  virtual void OnUpdate(Particle* particle, double ms) = 0;
};

}  // namespace Ostrel
