/*
 * Saves a particle's size on spawn, replaces it with a random one and grows that on updates.
 */
#include "engine/render/ParticleEffectResize.h"

#include <algorithm>

#include "engine/render/Particle.h"

namespace Ostrel {

void ParticleEffectResize::OnSpawn(Particle* particle) {
  fullWidth_ = particle->width;
  fullHeight_ = particle->height;
  particle->width = particle->height = StartValue();
}

void ParticleEffectResize::OnUpdate(Particle* particle, double ms) {
  // A speed of 50 over 20 ms adds 20 * 50 / 100 = 10 units.
  const float growth = Change(ms);
  particle->width = std::min(particle->width + growth, fullWidth_);
  particle->height = std::min(particle->height + growth, fullHeight_);
}

}  // namespace Ostrel
