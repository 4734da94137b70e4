/*
 * Turns the core count into an environment setting, capped at kMost: 2 cores give 2, 16 give 4,
 * and an unknown count gives 2.
 */
#include "engine/render/RasteriserThreads.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/util/Log.h"

namespace Ostrel {

unsigned RasteriserThreads::For(unsigned cores) {
  if (cores == 0) return 2;
  return std::min(cores, kMost);
}

void RasteriserThreads::Choose() {
  // An empty value counts as set too.
  if (std::getenv("LP_NUM_THREADS")) return;  // the user's own setting
  const std::string count = std::to_string(For(std::thread::hardware_concurrency()));
  setenv("LP_NUM_THREADS", count.c_str(), 0);
  Log(0, "Software rasteriser threads: %s.", count.c_str());
}

}  // namespace Ostrel
