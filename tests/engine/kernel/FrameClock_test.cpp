/*
 * Checks that the step between two ticks is kept within 15 to 16, so a step of 3 becomes 15 and
 * one of 100 becomes 16, and that it is 0 while paused or unfocused.
 */
#include "engine/kernel/FrameClock.h"

#include <gtest/gtest.h>

using Ostrel::FrameClock;

TEST(FrameClock, FirstFrameGetsTheInitialValue) { EXPECT_DOUBLE_EQ(FrameClock().FrameTime(), 0.015); }

TEST(FrameClock, ClampsAndFreezes) {
  struct Case {
    double last, now;
    bool paused, focused;
    double expected;
  };
  const Case cases[] = {
      {1000, 1100, false, true, 16},
      {1000, 1003, false, true, 15},
      {1000, 1015.5, false, true, 15.5},
      {1000, 1016, false, true, 16},
      {1000, 1100, true, true, 0},
      {1000, 1100, false, false, 0},
      // The tick counter wrapped: the difference is negative.
      {4294967280.0, 5, false, true, 15},
  };
  for (const auto& c : cases) {
    FrameClock clock;
    clock.Restart(c.last);
    clock.Measure(c.now, c.paused, c.focused);
    EXPECT_DOUBLE_EQ(clock.FrameTime(), c.expected) << c.last << " -> " << c.now;
    // The last tick moves on even in the frozen cases, so time spent paused or unfocused is not
    // added to the next step.
    EXPECT_DOUBLE_EQ(clock.LastTick(), c.now);
  }
}
