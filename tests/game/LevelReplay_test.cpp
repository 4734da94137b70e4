/*
 * Covers the replay support in two layers: the parser that turns script text into key events,
 * waits and an end frame, and the replay that plays a level by such a script and reports how it
 * ended. The level tests mostly build their options from fixture files, change one thing such as
 * the script, a withheld mechanic or the wait policy, and play the result. Outcomes are checked
 * against fixed bounds or against a reference run made with the same level and seed, so that a
 * difference comes from the changed option.
 */
#include "support/LevelReplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/BlockGrid.h"
#include "game/GridCell.h"
#include "support/LevelMechanics.h"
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

ReplayScript Script(const std::string& relative) {
  // The whole file goes through a string stream because the parser takes one text, which is what
  // lets it number the lines in its messages.
  std::ifstream file(Fixture(relative));
  std::stringstream text;
  text << file.rdbuf();
  ReplayScript script;
  std::string error;
  // EXPECT is used because an ASSERT returns without a value and so does not compile in a function
  // that returns the script.
  EXPECT_TRUE(Testing::ParseReplayScript(text.str(), script, error)) << error;
  return script;
}

// The level and script names are relative to the fixtures' levels/ and replays/ folders. Options
// not set here keep their defaults; tests change the returned copy.
ReplayOptions Options(const std::string& level, const std::string& script, unsigned seed) {
  ReplayOptions options;
  options.dataDir = PD_DATA_DIR;
  options.levelFile = Fixture("levels/" + level);
  options.script = Script("replays/" + script);
  options.seed = seed;
  return options;
}

// The values are compared without a tolerance: two runs count as the same when they agree exactly,
// down to the time left. The mechanics used, the restarts and the failure text are not compared.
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
  // The text mixes a whole-line comment, an empty line, leading spaces, a trailing comment, a CR
  // LF ending and lines out of frame order, all of which must be accepted.
  ASSERT_TRUE(Testing::ParseReplayScript(
      "# a comment\n\n 5 press move_left  # held\n2 tap jump\r\n9 release move_left\nend 40\n", script,
      error))
      << error;
  // Three key lines give four events, since the tap becomes a press at frame 2 and a release at
  // frame 3. The ASSERT keeps the indexing below within the vector.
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
  // The same script object is parsed into again: the end frame must return to its default of 20000
  // and not keep the 40 read before.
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
    // A fresh script and error for each text keep a message of the case before from passing for
    // this one.
    ReplayScript script;
    std::string error;
    EXPECT_FALSE(Testing::ParseReplayScript(text, script, error)) << text;
    EXPECT_EQ(error, message);
  }
}

TEST(ReplayScriptTest, ReadsWaitsInFrameOrderAmongTheKeys) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(Testing::ParseReplayScript(
      "0 press move_left\n9 wait cell 3 14 12 within 40\n"
      "2 wait weapon parabomb within 600 # a comment\n4 wait at 19 0 within 0\n"
      "5 wait scaffolds 2 within 7\n6 wait star within 1\n7 wait helmet within 1\n",
      script, error))
      << error;
  ASSERT_EQ(script.events.size(), 1u);
  // The one press stays among the events and the six waits go to a list of their own, sorted by
  // frame: 2, 4, 5, 6, 7, 9.
  ASSERT_EQ(script.waits.size(), 6u);
  const auto& w = script.waits;
  EXPECT_EQ(w[0].frame, 2);
  EXPECT_EQ(w[0].condition, Testing::ReplayCondition::Weapon);
  EXPECT_EQ(w[0].a, 9);
  EXPECT_EQ(w[0].within, 600);
  // The line is the place in the text, not in the sorted list: the wait for frame 2 is written
  // third but comes first in the list.
  EXPECT_EQ(w[0].line, 3);
  EXPECT_EQ(w[1].condition, Testing::ReplayCondition::At);
  EXPECT_EQ(std::make_pair(w[1].a, w[1].b), std::make_pair(19, 0));
  EXPECT_EQ(w[1].within, 0);
  EXPECT_EQ(w[2].condition, Testing::ReplayCondition::Scaffolds);
  EXPECT_EQ(w[2].a, 2);
  EXPECT_EQ(w[3].condition, Testing::ReplayCondition::Star);
  EXPECT_EQ(w[4].condition, Testing::ReplayCondition::Helmet);
  // Written on the second line but due at frame 9, so it moves to the end of the list.
  EXPECT_EQ(w[5].frame, 9);
  EXPECT_EQ(w[5].condition, Testing::ReplayCondition::Cell);
  EXPECT_EQ(w[5].a, 3);
  EXPECT_EQ(w[5].b, 14);
  EXPECT_EQ(w[5].c, 12);
}

TEST(ReplayScriptTest, MalformedWaitsAreNamed) {
  const std::string expected = "line 1: expected '<frame> wait <condition> within <frames>'";
  const std::string condition =
      "line 1: expected a condition: weapon <name>, scaffolds <n>, star, helmet, at <col> <row> or cell "
      "<col> "
      "<row> <type>";
  // Three messages are told apart: a line of the wrong shape, an unknown weapon name, and a
  // condition that is unknown or has wrong arguments. Column 20 and row 15 lie just outside the
  // grid; the test above accepts column 19 and row 14.
  const std::pair<const char*, std::string> cases[] = {
      {"0 wait star\n", expected},
      {"0 wait star within\n", expected},
      {"0 wait star within -3\n", expected},
      {"0 wait star for 3\n", expected},
      {"x wait star within 3\n", expected},
      {"0 wait within 3\n", expected},
      {"0 wait weapon sword within 3\n", "line 1: unknown weapon 'sword'"},
      {"0 wait at 20 1 within 3\n", condition},
      {"0 wait at 1 15 within 3\n", condition},
      {"0 wait at 1 within 3\n", condition},
      {"0 wait cell 1 2 within 3\n", condition},
      {"0 wait star 1 within 3\n", condition},
      {"0 wait dance within 3\n", condition},
  };
  for (const auto& [text, message] : cases) {
    ReplayScript script;
    std::string error;
    EXPECT_FALSE(Testing::ParseReplayScript(text, script, error)) << text;
    EXPECT_EQ(error, message) << text;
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
  // At 16 ms a frame, 2000 frames are 32 seconds, with the intro counted in.
  EXPECT_LT(first.frames, 2000);
  // The same options, seed included, are played a second time; anything carried over from the
  // first run would show as a difference here.
  ExpectSameRun(first, Testing::PlayLevelReplay(options));
}

TEST(LevelReplayTest, StandingStillLosesByTimeTheSameWayEveryRun) {
  const ReplayOptions options = Options("lose_time.lvl", "idle.replay", 7);
  const ReplayOutcome first = Testing::PlayLevelReplay(options);
  EXPECT_EQ(first.result, ReplayResult::Lost);
  // The clock must stop at exactly zero, although the last frame may take more than was left.
  EXPECT_EQ(first.timeLeftMs, 0.0);
  // The intro and the level's 3 seconds, at 16 ms a frame.
  EXPECT_GE(first.frames, 3000 / 16);
  // The integer division above gives 187 frames for the level's time alone, so the intro fits
  // between that and this upper bound.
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
    // Three and a half runs: if one run takes 400 frames, the end frame is 1400 and the level ends
    // at about 400, 800 and 1200. Multiplying before dividing keeps the half, as 7 / 2 alone would
    // be 3.
    options.script.endFrame = once.frames * 7 / 2;
    const ReplayOutcome repeated = Testing::PlayLevelReplay(options);
    EXPECT_EQ(repeated.result, c.result);
    // The frames are counted over all the runs together, not from the last restart.
    EXPECT_EQ(repeated.frames, options.script.endFrame);
    // About three restarts are expected; the range leaves room for runs that are not as long as
    // the first.
    EXPECT_GE(repeated.restarts, 2);
    EXPECT_LE(repeated.restarts, 4);
  }
}

// A wait stands the script still until its condition holds: the player is let go in column 3,
// on the way to the goal, and runs on 30 frames later, so the same win comes that much later.
TEST(LevelReplayTest, AWaitHoldsTheLinesAfterItUntilItsConditionHolds) {
  ReplayOptions plain = Options("win_plunger.lvl", "win_plunger.replay", 1);
  const ReplayOutcome straight = Testing::PlayLevelReplay(plain);
  ASSERT_EQ(straight.result, ReplayResult::Won);
  // The copy keeps the level and the seed, so the script parsed below is the one thing that
  // differs from the straight run.
  ReplayOptions waiting = plain;
  std::string error;
  ASSERT_TRUE(
      Testing::ParseReplayScript("0 press move_left\n0 wait at 3 1 within 1000\n0 release move_left\n"
                                 "30 press move_left\nend 2000\n",
                                 waiting.script, error))
      << error;
  const ReplayOutcome delayed = Testing::PlayLevelReplay(waiting);
  EXPECT_EQ(delayed.result, ReplayResult::Won);
  EXPECT_TRUE(delayed.failure.empty());
  // The pause costs about 30 frames; the bounds of 20 and 60 allow for the player stopping and
  // getting up to speed again.
  EXPECT_GT(delayed.frames, straight.frames + 20);
  EXPECT_LT(delayed.frames, straight.frames + 60);
}

// Conditions that hold at the start let the run go on at once; one that never holds fails the
// replay when its limit passes, naming its line.
TEST(LevelReplayTest, AWaitThatDoesNotEndInTimeFailsTheReplay) {
  // Several conditions that fail differ from one that holds by a single number, such as cell 2 1
  // 27 against cell 2 1 26, so a check that ignored an argument would be caught.
  const struct {
    const char* wait;
    bool holds;
  } cases[] = {
      {"weapon none", true},  {"at 5 1", true},         {"cell 2 1 26", true},  {"cell 7 3 0", true},
      {"scaffolds 0", true},  {"weapon rocket", false}, {"star", false},        {"helmet", false},
      {"scaffolds 1", false}, {"at 0 5", false},        {"cell 2 1 27", false}, {"cell 2 0 0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wait);
    ReplayOptions options = Options("win_plunger.lvl", "win_plunger.replay", 1);
    std::string error;
    ASSERT_TRUE(Testing::ParseReplayScript("# first\n0 wait " + std::string(c.wait) +
                                               (c.holds ? " within 0\n" : " within 50\n") +
                                               "0 press move_left\nend 2000\n",
                                           options.script, error))
        << error;
    const ReplayOutcome outcome = Testing::PlayLevelReplay(options);
    if (c.holds) {
      EXPECT_EQ(outcome.result, ReplayResult::Won);
    } else {
      EXPECT_EQ(outcome.result, ReplayResult::WaitFailed);
      // The replay stops when the limit passes: neither the key press after the wait nor the end
      // frame 2000 is reached.
      EXPECT_EQ(outcome.frames, 50);
      EXPECT_EQ(outcome.failure, "line 2: the wait did not end within 50 frames (from frame 0)");
    }
  }
}

// The rocket level is won by kicking a rocket block open and firing at the activator: taking
// either mechanic away loses it, taking away one the run never comes to plays it the same.
TEST(LevelReplayTest, TakingAwayAMechanicTheRunNeedsLosesIt) {
  using Testing::Mechanic;
  using Testing::MechanicBit;
  const ReplayOptions plain = Options("win_rocket.lvl", "win_rocket.replay", 1);
  const ReplayOutcome full = Testing::PlayLevelReplay(plain);
  ASSERT_EQ(full.result, ReplayResult::Won);
  EXPECT_EQ(Testing::MechanicNames(full.used), "kick,rocket");
  // Nothing is withheld in this run, yet wouldWithhold is filled in too.
  EXPECT_EQ(Testing::MechanicNames(full.wouldWithhold), "kick,rocket");
  // Without the rocket the kick still happens and is counted. Without the kick the rocket block
  // stays shut, so no rocket is had either and the used set is empty.
  const struct {
    Mechanic withheld;
    bool wins;
    const char* used;
  } cases[] = {
      {Mechanic::Rocket, false, "kick"},     {Mechanic::Kick, false, "none"},
      {Mechanic::Bomb, true, "kick,rocket"}, {Mechanic::Scaffold, true, "kick,rocket"},
      {Mechanic::Star, true, "kick,rocket"}, {Mechanic::Chains, true, "kick,rocket"},
      {Mechanic::Push, true, "kick,rocket"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Testing::MechanicName(c.withheld));
    ReplayOptions options = plain;
    options.withheld = MechanicBit(c.withheld);
    // A wait that depends on the missing mechanic would otherwise end the replay with WaitFailed;
    // this way the run is judged by how the level itself ends.
    options.waitsMayFail = true;
    const ReplayOutcome outcome = Testing::PlayLevelReplay(options);
    EXPECT_EQ(Testing::MechanicNames(outcome.used), c.used);
    if (c.wins) {
      ExpectSameRun(outcome, full);
    } else {
      EXPECT_NE(outcome.result, ReplayResult::Won);
    }
  }
}

// Stacked blue blocks chain and multiply, and the column grows faster than by its drops alone;
// with chains taken away none multiplies.
TEST(LevelReplayTest, WithoutChainsNoChainMultiplies) {
  using Testing::Mechanic;
  using Testing::MechanicBit;
  for (bool withheld : {false, true}) {
    SCOPED_TRACE(withheld);
    ReplayOptions options = Options("chains.lvl", "idle.replay", 1);
    options.withheld = withheld ? MechanicBit(Mechanic::Chains) : 0;
    int column = 0;  // blocks in the column at frame 1000
    // The callback runs while the level is played and writes to column by reference, so column has
    // to outlive the replay. It counts at one frame alone, as adding on every frame would sum the
    // same blocks again and again.
    options.onFrame = [&column](int frame, GameState&) {
      if (frame != 1000) return;
      for (int row = 0; row < 15; ++row) column += CellAt(12, row).sprite != nullptr;
    };
    const ReplayOutcome outcome = Testing::PlayLevelReplay(options);
    EXPECT_EQ(outcome.result, ReplayResult::Unfinished);
    EXPECT_EQ((outcome.used & MechanicBit(Mechanic::Chains)) != 0, !withheld);
    // Holds in both passes: the chance to chain is reported even when chains are withheld, while
    // used has the bit only when they really happened.
    EXPECT_NE(outcome.wouldWithhold & MechanicBit(Mechanic::Chains), 0u);
    // Drops alone bring at most 8 blocks in 1000 frames (one each 2 s).
    if (withheld) {
      // 1000 frames of 16 ms are 16 seconds, and one drop each 2 seconds makes 8.
      EXPECT_LE(column, 8);
    } else {
      EXPECT_GT(column, 8);
    }
  }
}

// Goal plungers still slide with pushing taken away.
TEST(LevelReplayTest, WithoutPushingTheGoalIsStillDrivenHome) {
  ReplayOptions options = Options("win_plunger.lvl", "win_plunger.replay", 1);
  const ReplayOutcome plain = Testing::PlayLevelReplay(options);
  // Set after the reference run, so the two runs differ in this option alone.
  options.withheld = Testing::MechanicBit(Testing::Mechanic::Push);
  const ReplayOutcome outcome = Testing::PlayLevelReplay(options);
  EXPECT_EQ(outcome.result, ReplayResult::Won);
  ExpectSameRun(outcome, plain);
}

// A wait that does not end in time lets the script go on when waits may fail: the run is won.
TEST(LevelReplayTest, AFailedWaitGoesOnWhenWaitsMayFail) {
  ReplayOptions options = Options("win_plunger.lvl", "win_plunger.replay", 1);
  std::string error;
  // The star condition does not come to hold in this level, so the wait uses up its 50 frames
  // before the key press is played.
  ASSERT_TRUE(Testing::ParseReplayScript("0 wait star within 50\n0 press move_left\nend 2000\n",
                                         options.script, error))
      << error;
  options.waitsMayFail = true;
  const ReplayOutcome outcome = Testing::PlayLevelReplay(options);
  EXPECT_EQ(outcome.result, ReplayResult::Won);
  // A won run can carry a failure text too, so success has to be read from the result and not from
  // an empty failure.
  EXPECT_EQ(outcome.failure, "line 1: the wait did not end in time, went on");
}

TEST(LevelReplayTest, RunningAwayFromTheGoalLosesByTime) {
  const ReplayOptions options = Options("lose_time.lvl", "win_plunger.replay", 1);
  // The same keys win win_plunger.lvl; here they do not reach the goal before the time is up.
  EXPECT_EQ(Testing::PlayLevelReplay(options).result, ReplayResult::Lost);
}

TEST(LevelReplayTest, ALevelThatDoesNotLoadIsReported) {
  Testing::ScratchDir dir;
  // A drop weight alone parses as a level line but puts no block in the grid, which the loader
  // refuses.
  dir.Write("empty.lvl", std::string("WEIGHT RED 50\n"));
  ReplayOptions options;
  options.dataDir = PD_DATA_DIR;
  options.levelFile = dir.Path() + "/empty.lvl";
  // The capture has to exist before the replay starts, since the message is logged during loading.
  Testing::LogCapture log;
  const ReplayOutcome outcome = Testing::PlayLevelReplay(options);
  EXPECT_EQ(outcome.result, ReplayResult::LoadFailed);
  EXPECT_EQ(outcome.frames, 0);
  EXPECT_TRUE(log.Contains("Unable to load level level10 : Level has no blocks!"));
}

// Not a timed assertion: the cost is printed for people to compare.
TEST(LevelReplayTest, BusyLevelUpdateCost) {
  const ReplayOutcome outcome = Testing::PlayLevelReplay(Options("busy.lvl", "busy.replay", 3));
  // A run that ended early would average its cost over fewer frames, and the printed figures could
  // not be compared.
  EXPECT_EQ(outcome.frames, 3000);
  std::printf("busy level: %d frames, %.1f us per frame (HandleInput + Update)\n", outcome.frames,
              outcome.updateMicros);
  ::testing::Test::RecordProperty("update_us_per_frame", std::to_string(outcome.updateMicros));
}
