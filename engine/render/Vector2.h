/*
 * A plain x and y pair that starts at zero.
 */
#pragma once

namespace Ostrel {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;
};

}  // namespace Ostrel
