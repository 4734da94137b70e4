/*
 * Reads the platform's tick count and widens it to double.
 */
#include "engine/core/Ticks.h"

#include "platform/Clock.h"

namespace Ostrel {

double GetTicks() { return static_cast<double>(Platform::GetTickCount()); }

}  // namespace Ostrel
