#pragma once

#include <vector>

#include "engine/render/Color.h"
#include "engine/render/ParticleEffectBase.h"

namespace Ostrel {

// Gives each particle one colour of the list, chosen at random when it spawns.
class ParticleEffectRandomColor : public ParticleEffectBase {
 public:
  explicit ParticleEffectRandomColor(std::vector<Color> colors) : colors_(std::move(colors)) {}

  void OnSpawn(Particle* particle) override;
  void OnDeath(Particle*) override {}
  void OnUpdate(Particle*, double) override {}

  const std::vector<Color>& GetColors() const { return colors_; }

 private:
  std::vector<Color> colors_;
};

}  // namespace Ostrel
