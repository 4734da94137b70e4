#pragma once

#include <string>

namespace Ostrel {

// Timing marks for the benchmark driver: with OSTREL_FRAME_MARKS naming a file, each mark is
// appended to it as "<wall-clock microseconds> <what> <screen>". Without the variable nothing
// is written.
class FrameMarks {
 public:
  static bool Enabled();
  static void Mark(const char* what, const std::string& screen);
};

}  // namespace Ostrel
