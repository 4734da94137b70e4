#pragma once

namespace Ostrel {

// A position; z orders siblings and takes no part in the transform.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

}  // namespace Ostrel
