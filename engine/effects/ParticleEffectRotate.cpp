/*
 * Gives a spawned particle a random angle and turns it steadily: at speed 50, 16 ms add 8 to the
 * angle.
 */
#include "engine/effects/ParticleEffectRotate.h"

#include "engine/render/Particle.h"
#include "engine/util/Random.h"

namespace Ostrel {

void ParticleEffectRotate::OnSpawn(Particle* particle) { particle->angle = min_ + Random() * (max_ - min_); }

void ParticleEffectRotate::OnUpdate(Particle* particle, double ms) {
  particle->angle += static_cast<float>(ms * speed_ / 100.0);
}

}  // namespace Ostrel
