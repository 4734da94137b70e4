/*
 * Checks the text that Log writes for each level: a prefix for levels 0 and 1, none for level 2,
 * and a line end for all three.
 */
#include "engine/util/Log.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

TEST(Log, PrefixesAndLineEnds) {
  Testing::LogCapture capture;
  Ostrel::Log(0, "Point sprites supported.");
  Ostrel::Log(1, "Unable to find and activate state '%s'.", "game");
  Ostrel::Log(2, "plain %d", 7);
  std::vector<std::string> expected = {"(DEBUG) Point sprites supported.\r\n",
                                       "(ERROR) Unable to find and activate state 'game'.\r\n",
                                       "plain 7\r\n"};
  EXPECT_EQ(capture.Lines(), expected);
}

TEST(Log, LongMessageIsCutTo511Bytes) {
  Testing::LogCapture capture;
  std::string text(600, 'x');
  Ostrel::Log(1, "%s", text.c_str());
  ASSERT_EQ(capture.Lines().size(), 1u);
  // The limit applies to the formatted message alone; prefix and line end come on top, 8 + 511 + 2
  // = 521 bytes.
  EXPECT_EQ(capture.Lines()[0], "(ERROR) " + std::string(511, 'x') + "\r\n");
}
