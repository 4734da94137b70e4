#include "platform/JoystickTracker.h"

#include <gtest/gtest.h>

using Platform::EventType;
using Platform::JoystickReading;
using Platform::JoystickTracker;

namespace {
std::vector<std::pair<EventType, std::vector<int32_t>>> Events(
    const std::vector<Platform::Message>& messages) {
  std::vector<std::pair<EventType, std::vector<int32_t>>> out;
  for (const auto& m : messages) out.emplace_back(m.type, m.ints);
  return out;
}
}  // namespace

TEST(JoystickTracker, ButtonsAndMovesAreSentOnlyOnChange) {
  JoystickTracker tracker;
  EXPECT_TRUE(tracker.Update({0, 32768, 32768}).empty());
  // Button 1 down, then 2 down while 1 is held: the down event lists every held button.
  EXPECT_EQ(Events(tracker.Update({0b01, 32768, 32768})),
            (decltype(Events({})){{EventType::PadButtonsDown, {1}}}));
  EXPECT_EQ(Events(tracker.Update({0b11, 32768, 32768})),
            (decltype(Events({})){{EventType::PadButtonsDown, {1, 2}}}));
  EXPECT_TRUE(tracker.Update({0b11, 32768, 32768}).empty());
  // Releasing 2 while 1 is held reports 2 only.
  EXPECT_EQ(Events(tracker.Update({0b01, 32768, 32768})),
            (decltype(Events({})){{EventType::PadButtonUp, {2}}}));
  // Two buttons released in one poll give one event each, so neither stays held.
  tracker.Update({0b1101, 32768, 32768});
  EXPECT_EQ(Events(tracker.Update({0, 32768, 32768})), (decltype(Events({})){{EventType::PadButtonUp, {1}},
                                                                             {EventType::PadButtonUp, {3}},
                                                                             {EventType::PadButtonUp, {4}}}));
  EXPECT_EQ(Events(tracker.Update({0, 0, 32768})), (decltype(Events({})){{EventType::PadMove, {0, 32768}}}));
  EXPECT_TRUE(tracker.Update({0, 0, 32768}).empty());
  // Buttons beyond the fourth are not reported.
  EXPECT_TRUE(tracker.Update({0xF0, 0, 32768}).empty());
}

TEST(JoystickTracker, OuterTenthOfTheStickCountsAsTheEnd) {
  struct Case {
    int axis;
    uint16_t position;
  };
  const Case cases[] = {{-32768, 0}, {-30000, 0},    {-26215, 0},    {-26000, 6768},
                        {0, 32768},  {26000, 58768}, {29000, 65535}, {32767, 65535}};
  for (const auto& c : cases) EXPECT_EQ(JoystickTracker::AxisPosition(c.axis), c.position) << c.axis;
}
