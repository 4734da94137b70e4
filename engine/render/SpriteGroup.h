#pragma once

#include "engine/render/SpriteBase.h"

namespace Ostrel {

// An invisible node that only carries children.
class SpriteGroup : public SpriteBase {
 public:
  SpriteGroup() = default;
  ~SpriteGroup() override = default;

  void Draw(double) override {}
};

}  // namespace Ostrel
