#pragma once

#include <string>
#include <vector>

#include "support/LevelReplay.h"

namespace Testing {

// Play that ignores the level: standing still, holding a direction (alone, jumping or kicking),
// mashing every action while walking, and random presses, some of them leaning towards the
// goal. A level that needs its puzzle loses to all of them. Every script first dismisses a
// tutorial and the intro as a player would, and never pauses.
struct DumbScript {
  std::string name;
  ReplayScript script;
};

// goalSide: -1 when the goal lies left of the start, 1 when right, 0 when neither. The list and
// each script are the same on every call.
std::vector<DumbScript> MakeDumbScripts(int goalSide);

}  // namespace Testing
