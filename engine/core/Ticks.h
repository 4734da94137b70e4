#pragma once

namespace Ostrel {

// The tick counter (unsigned 32-bit milliseconds, wrapping) as a double. Effects, tweens,
// camera glides and the grid's timers run on it.
double GetTicks();

}  // namespace Ostrel
