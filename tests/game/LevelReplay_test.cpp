/*
 * Runs recorded input scripts against fixture levels and checks how each run ends. The first two
 * tests cover the script parser alone: event order, the default end frame and the error texts. The
 * others build their options, mostly through Options, which reads and parses the script up front,
 * and hand them to PlayLevelReplay, whose outcome carries the result, score, time left and frame
 * count. Several play the same options twice, since a replay is useful as a test only if equal
 * input and seed give an equal run.
 */
#include "support/LevelReplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Testing::ReplayOptions;
using Testing::ReplayOutcome;
using Testing::ReplayResult;
using Testing::ReplayScript;

namespace {

std::string Fixture(const std::string& relative) {
  return std::string(PD_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

// Parse errors are reported with EXPECT because gtest's ASSERT macros need a function returning
// void; the caller still gets whatever script was parsed.
ReplayScript Script(const std::string& relative) {
  std::ifstream file(Fixture(relative));
  std::stringstream text;
  text << file.rdbuf();
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(Testing::ParseReplayScript(text.str(), script, error)) << error;
  return script;
}

ReplayOptions Options(const std::string& level, const std::string& script, unsigned seed) {
  ReplayOptions options;
  options.dataDir = PD_DATA_DIR;
  options.levelFile = Fixture("levels/" + level);
  options.script = Script("replays/" + script);
  options.seed = seed;
  return options;
}

// The comparison is exact, floating-point time included, so the smallest drift between two runs
// fails. updateMicros stays out of it, being a measured cost that differs from run to run.
void ExpectSameRun(const ReplayOutcome& a, const ReplayOutcome& b) {
  EXPECT_EQ(a.result, b.result);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.timeLeftMs, b.timeLeftMs);
  EXPECT_EQ(a.frames, b.frames);
}

}  // namespace

TEST(ReplayScriptTest, ReadsPressesReleasesTapsAndTheEnd) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(Testing::ParseReplayScript(
      "# a comment\n\n 5 press move_left  # held\n2 tap jump\r\n9 release move_left\nend 40\n", script,
      error))
      << error;
  // Three instructions give four events, because the tap at frame 2 becomes a press at 2 and a
  // release at 3. They are sorted by frame although the text has 5 before 2.
  ASSERT_EQ(script.events.size(), 4u);
  EXPECT_EQ(script.events[0].frame, 2);  // in frame order
  EXPECT_EQ(script.events[0].action, "jump");
  EXPECT_TRUE(script.events[0].down);
  EXPECT_EQ(script.events[1].frame, 3);  // a tap lets go on the next frame
  EXPECT_FALSE(script.events[1].down);
  EXPECT_EQ(script.events[2].frame, 5);
  EXPECT_EQ(script.events[3].frame, 9);
  EXPECT_FALSE(script.events[3].down);
  EXPECT_EQ(script.endFrame, 40);
  // The script object is reused on purpose: it still holds four events and end frame 40, so
  // reading 20000 shows that parsing sets the default again.
  ASSERT_TRUE(Testing::ParseReplayScript("", script, error));
  EXPECT_EQ(script.endFrame, 20000);
}

TEST(ReplayScriptTest, MalformedLinesAreNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"0 press dance\n", "line 1: unknown action 'dance'"},
      {"\n0 hold jump\n", "line 2: unknown instruction 'hold'"},
      {"x press jump\n", "line 1: expected '<frame> press|release|tap <action>'"},
      {"-1 press jump\n", "line 1: expected '<frame> press|release|tap <action>'"},
      {"99999999999 press jump\n", "line 1: expected '<frame> press|release|tap <action>'"},
      {"0 press\n", "line 1: expected '<frame> press|release|tap <action>'"},
      {"end\n", "line 1: expected 'end <frame>'"},
      {"end 1 2\n", "line 1: expected 'end <frame>'"},
  };
  for (auto [text, message] : cases) {
    ReplayScript script;
    std::string error;
    EXPECT_FALSE(Testing::ParseReplayScript(text, script, error)) << text;
    EXPECT_EQ(error, message);
  }
}

// Holding left from the start drives the goal's plunger home once the intro is over.
TEST(LevelReplayTest, DrivingThePlungerHomeWinsTheSameWayEveryRun) {
  const ReplayOptions options = Options("win_plunger.lvl", "win_plunger.replay", 1);
  const ReplayOutcome first = Testing::PlayLevelReplay(options);
  EXPECT_EQ(first.result, ReplayResult::Won);
  EXPECT_GT(first.timeLeftMs, 50000.0);  // a 60 s level won within seconds
  EXPECT_LT(first.timeLeftMs, 60000.0);
  EXPECT_GT(first.score, 0);
  EXPECT_LT(first.frames, 2000);
  ExpectSameRun(first, Testing::PlayLevelReplay(options));
}

TEST(LevelReplayTest, StandingStillLosesByTimeTheSameWayEveryRun) {
  const ReplayOptions options = Options("lose_time.lvl", "idle.replay", 7);
  const ReplayOutcome first = Testing::PlayLevelReplay(options);
  EXPECT_EQ(first.result, ReplayResult::Lost);
  // The time must stop at zero instead of running past it: 3000 ms is not a whole number of 16 ms
  // frames, and the 188th frame would reach 3008.
  EXPECT_EQ(first.timeLeftMs, 0.0);
  // The intro and the level's 3 seconds, at 16 ms a frame.
  EXPECT_GE(first.frames, 3000 / 16);
  // The lower bound above is 187 by integer division and covers the level's own time; the room up
  // to 2000 is for the intro.
  EXPECT_LT(first.frames, 2000);
  ExpectSameRun(first, Testing::PlayLevelReplay(options));
}

// With restartOnEnd the level starts again on the same screen at each end, the script played
// from its first line each time, until the end frame.
TEST(LevelReplayTest, RestartOnEndReplaysTheScriptAfterEachEnd) {
  const struct {
    const char* level;
    const char* script;
    ReplayResult result;
  } cases[] = {{"win_plunger.lvl", "win_plunger.replay", ReplayResult::Won},
               {"lose_time.lvl", "idle.replay", ReplayResult::Lost}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ReplayOptions options = Options(c.level, c.script, 1);
    const ReplayOutcome once = Testing::PlayLevelReplay(options);
    ASSERT_EQ(once.result, c.result);
    options.restartOnEnd = true;
    // Three and a half times the length of a single run, so a run of 200 frames gives an end frame
    // of 700, in the middle of the fourth play. The result checked below is therefore that of a
    // play already finished, not of the one cut short.
    options.script.endFrame = once.frames * 7 / 2;
    const ReplayOutcome repeated = Testing::PlayLevelReplay(options);
    EXPECT_EQ(repeated.result, c.result);
    EXPECT_EQ(repeated.frames, options.script.endFrame);
    // About three restarts are expected; the range allows for a replayed level taking somewhat
    // more or fewer frames than the first.
    EXPECT_GE(repeated.restarts, 2);
    EXPECT_LE(repeated.restarts, 4);
  }
}

TEST(LevelReplayTest, RunningAwayFromTheGoalLosesByTime) {
  const ReplayOptions options = Options("lose_time.lvl", "win_plunger.replay", 1);
  EXPECT_EQ(Testing::PlayLevelReplay(options).result, ReplayResult::Lost);
}

TEST(LevelReplayTest, ALevelThatDoesNotLoadIsReported) {
  Testing::ScratchDir dir;
  dir.Write("empty.lvl", std::string("WEIGHT RED 50\n"));
  // Filled by hand because Options would look for the level under the fixtures folder, and this
  // one lives in the scratch folder.
  ReplayOptions options;
  options.dataDir = PD_DATA_DIR;
  options.levelFile = dir.Path() + "/empty.lvl";
  Testing::LogCapture log;
  const ReplayOutcome outcome = Testing::PlayLevelReplay(options);
  EXPECT_EQ(outcome.result, ReplayResult::LoadFailed);
  EXPECT_EQ(outcome.frames, 0);
  // The message carries the name level10, not the file name empty.lvl, so the expected text does
  // not follow the file written above.
  EXPECT_TRUE(log.Contains("Unable to load level level10 : Level has no blocks!"));
}

// Not a timed assertion: the cost is printed for people to compare.
TEST(LevelReplayTest, BusyLevelUpdateCost) {
  const ReplayOutcome outcome = Testing::PlayLevelReplay(Options("busy.lvl", "busy.replay", 3));
  // A fixed frame count keeps the printed averages comparable, as each is taken over the same 3000
  // frames.
  EXPECT_EQ(outcome.frames, 3000);
  std::printf("busy level: %d frames, %.1f us per frame (HandleInput + Update)\n", outcome.frames,
              outcome.updateMicros);
  ::testing::Test::RecordProperty("update_us_per_frame", std::to_string(outcome.updateMicros));
}
