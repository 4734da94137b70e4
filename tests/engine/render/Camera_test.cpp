/*
 * Moves a camera under a fake clock and checks where eye and target stand. An animated move sets
 * the goal at once, and Update brings the position along according to the time passed. Eye and
 * target glide separately, and a glide can be ended halfway.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "support/FakeClock.h"

using Ostrel::Camera;

TEST(Camera, GlideIsLinearOnTheTickCounterAndEndsExactly) {
  Testing::FakeClock clock(10000);
  Camera camera;
  camera.MoveTo(100, -50, 2, true);
  EXPECT_FLOAT_EQ(camera.eyeGoal.x, 100);
  EXPECT_FLOAT_EQ(camera.eye.x, 0);
  clock.Advance(250);
  camera.Update();
  // Half of the way after 250 ms, so a glide takes 500 ms.
  EXPECT_FLOAT_EQ(camera.eye.x, 50);
  EXPECT_FLOAT_EQ(camera.eye.y, -25);
  EXPECT_FLOAT_EQ(camera.eye.z, 1);
  // While it glides, any other move is ignored, animated or not.
  camera.MoveTo(7, 7, 7, false);
  EXPECT_FLOAT_EQ(camera.eyeGoal.x, 100);
  // The total is 501 ms, just past the end; the eye must stop at 100 and not overshoot.
  clock.Advance(251);
  camera.Update();
  EXPECT_FLOAT_EQ(camera.eye.x, 100);
  EXPECT_FLOAT_EQ(camera.eye.y, -50);
  EXPECT_FALSE(camera.IsGliding());
  camera.MoveTo(7, 8, 9, false);
  EXPECT_FLOAT_EQ(camera.eye.x, 7);
  EXPECT_FLOAT_EQ(camera.eyeGoal.z, 9);
}

TEST(Camera, TargetGlidesOnItsOwn) {
  Testing::FakeClock clock(10000);
  Camera camera;
  camera.MoveTo(0, 32, 1, true);
  camera.LookAt(0, 32, -1, false);  // not blocked by the eye's glide
  EXPECT_FLOAT_EQ(camera.target.y, 32);
  EXPECT_FLOAT_EQ(camera.target.z, -1);
}

TEST(Camera, EndedGlidesStayWhereTheyStoodAndTakeTheNextMove) {
  Testing::FakeClock clock(10000);
  Camera camera;
  camera.MoveTo(100, 0, 0, true);
  camera.LookAt(100, 0, -2, true);
  clock.Advance(250);
  camera.Update();
  camera.EndGlides();
  EXPECT_FALSE(camera.IsGliding());
  EXPECT_FLOAT_EQ(camera.eye.x, 50);
  // Long enough to have finished the old glide, had it still been running.
  clock.Advance(500);
  camera.Update();
  EXPECT_FLOAT_EQ(camera.eye.x, 50);
  camera.MoveTo(1, 2, 3, false);
  camera.LookAt(4, 5, 6, false);
  EXPECT_FLOAT_EQ(camera.eye.x, 1);
  EXPECT_FLOAT_EQ(camera.target.z, 6);
}

TEST(Camera, BoundsUseIntegerHalves) {
  int l, r, b, t;
  // Odd sizes lose their remainder: 1023 / 2 is 511 and 767 / 2 is 383, the same on both sides of
  // zero.
  Camera::Bounds(1023, 767, l, r, b, t);
  EXPECT_EQ(l, -511);
  EXPECT_EQ(r, 511);
  EXPECT_EQ(b, -383);
  EXPECT_EQ(t, 383);
}
