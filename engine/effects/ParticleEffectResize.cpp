/*
 * Gives a spawned particle a random square size and then grows width and height separately, each
 * up to its stored limit.
 */
#include "engine/effects/ParticleEffectResize.h"

#include <algorithm>

#include "engine/render/Particle.h"
#include "engine/util/Random.h"

namespace Ostrel {

void ParticleEffectResize::OnSpawn(Particle* particle) {
  // Saved before the size is overwritten below, as OnUpdate needs it as the limit.
  fullWidth_ = particle->width;
  fullHeight_ = particle->height;
  particle->width = particle->height = min_ + Random() * (max_ - min_);
}

void ParticleEffectResize::OnUpdate(Particle* particle, double ms) {
  // At speed 50, 16 ms add 8 units.
  const float growth = static_cast<float>(ms * speed_ / 100.0);
  particle->width = std::min(particle->width + growth, fullWidth_);
  particle->height = std::min(particle->height + growth, fullHeight_);
}

}  // namespace Ostrel
