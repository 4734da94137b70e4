#pragma once

#include <cstdint>

#include "engine/render/Color.h"
#include "engine/render/Vector3.h"

namespace Ostrel {

// One textured quad of a particle system, owned by its system.
struct Particle {
  uint8_t alive = 1;
  float life = 0.0f;   // remaining ms
  float angle = 0.0f;  // degrees about z
  Vector3 position;
  Vector3 velocity;    // units per ms
  float width = 0.0f;  // half extents
  float height = 0.0f;
  Color color;
};

}  // namespace Ostrel
