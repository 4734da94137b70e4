#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

class SpriteBase;

// What lies under a point of the UI.
struct PickResult {
  std::string name;             // of the sprite hit; empty when nothing was hit
  SpriteBase* hit = nullptr;    // the component's sprite or one of its children
  SpriteBase* owner = nullptr;  // the component's sprite when a child of it was hit, else null
  int32_t index = -1;           // counted from the top of the draw order; -1 when nothing was hit
};

}  // namespace Ostrel
