#pragma once

namespace Ostrel {

// The thread count of the software rasteriser (Mesa's llvmpipe reads LP_NUM_THREADS when the
// window's GL screen is made; other drivers ignore it). Left at one thread a core, a frame of ours
// spends a third of its CPU on handing work between threads; a few threads already hold 60
// frames a second.
class RasteriserThreads {
 public:
  static constexpr unsigned kMost = 4;

  // The count for a machine of that many cores (0: unknown).
  static unsigned For(unsigned cores);
  // Sets LP_NUM_THREADS for this process unless the user has set it; before the window is made.
  static void Choose();
};

}  // namespace Ostrel
