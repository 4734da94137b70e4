/*
 * Sets a particle's angle on spawn and adds to it on updates, without wrapping at 360.
 */
#include "engine/render/ParticleEffectRotate.h"

#include "engine/render/Particle.h"

namespace Ostrel {

void ParticleEffectRotate::OnSpawn(Particle* particle) { particle->angle = StartValue(); }

void ParticleEffectRotate::OnUpdate(Particle* particle, double ms) { particle->angle += Change(ms); }

}  // namespace Ostrel
