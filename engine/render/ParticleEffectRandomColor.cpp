/*
 * Picks the colour of a spawning particle from the list.
 */
#include "engine/render/ParticleEffectRandomColor.h"

#include "engine/render/Particle.h"
#include "engine/util/Random.h"

namespace Ostrel {

void ParticleEffectRandomColor::OnSpawn(Particle* particle) {
  // With an empty list the particle keeps the colour it came with.
  if (colors_.empty()) return;
  particle->color = colors_[static_cast<size_t>(RandomChoice(static_cast<int>(colors_.size())))];
}

}  // namespace Ostrel
