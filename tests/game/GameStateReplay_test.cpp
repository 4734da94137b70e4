// A whole level won from recorded input, with a pickup and a weapon: the rocket blocks of
// win_rocket.lvl fall only in column 2; the player kicks one open, collects the rocket, shoots
// the activator off its pillar in mid-jump (kicks cannot reach it), which takes the green wall
// in front of the goal away, and drives the plunger home. Then the score, the stars, the next
// level's unlock and the saved profile are checked. Under the sanitizers this also proves that
// the pickup, the rocket and the vanishing blocks leave no dangling sprite behind.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/GameState.h"
#include "game/Player.h"
#include "support/LevelReplay.h"

namespace {

std::string Fixture(const std::string& relative) {
  return std::string(PD_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

Testing::ReplayOptions RocketRun(const std::string& dropLine = "") {
  std::ifstream file(Fixture("replays/win_rocket.replay"));
  std::stringstream text;
  text << file.rdbuf();
  std::string script = text.str();
  // Without the line that fires, the same moves do not win.
  if (!dropLine.empty()) {
    const size_t at = script.find(dropLine);
    if (at != std::string::npos) script.erase(at, script.find('\n', at) - at);
  }
  Testing::ReplayOptions options;
  options.dataDir = PD_DATA_DIR;
  options.levelFile = Fixture("levels/win_rocket.lvl");
  options.level = 10;
  options.seed = 1;
  options.fireAfterWin = true;
  std::string error;
  EXPECT_TRUE(Testing::ParseReplayScript(script, options.script, error)) << error;
  return options;
}

TEST(GameStateReplayTest, ARocketFromAPickupWinsTheLevel) {
  Testing::ReplayOptions options = RocketRun();
  int scaffoldsSeen = 0;
  double levelTime = 0.0;
  options.onFrame = [&](int, const GameState& game) {
    levelTime = game.GetLevelTime();
    if (game.GetPlayer()) scaffoldsSeen += game.GetPlayer()->GetScaffolds();
  };
  const Testing::ReplayOutcome outcome = Testing::PlayLevelReplay(options);
  ASSERT_EQ(outcome.result, Testing::ReplayResult::Won);
  EXPECT_NE(outcome.weaponsHeld & (1u << Player::kRocket), 0u);
  EXPECT_EQ(outcome.shots, 1);
  // 8 for the kicked rocket block, 24 for collecting the rocket, 8 for the activator, 3 x 8 for
  // the green wall, 1000 for the win, then 10 points per whole 10 s left and the last seconds.
  const int bonus =
      static_cast<int>(outcome.timeLeftMs) / 10000 * 10 + static_cast<int>(outcome.timeLeftMs) % 10000 / 1000;
  EXPECT_EQ(outcome.score, 8 + 24 + 8 + 24 + 1000 + bonus);
  // Most of the 90 s left: three stars, saved; the next level unlocked, saved, and started.
  EXPECT_DOUBLE_EQ(levelTime, 90000.0);
  EXPECT_GE(outcome.timeLeftMs / 90000.0, 0.7);
  EXPECT_EQ(outcome.savedStars, 3);
  EXPECT_EQ(outcome.savedNextUnlocked, 1);
  EXPECT_EQ(outcome.currentLevel, 11);
  EXPECT_EQ(scaffoldsSeen, 0);
}

TEST(GameStateReplayTest, WithoutTheShotTheGoalStaysShut) {
  Testing::ReplayOptions options = RocketRun("575 press fire");
  const Testing::ReplayOutcome outcome = Testing::PlayLevelReplay(options);
  EXPECT_EQ(outcome.result, Testing::ReplayResult::Unfinished);
  EXPECT_EQ(outcome.shots, 0);
  EXPECT_EQ(outcome.savedNextUnlocked, 0);
  EXPECT_EQ(outcome.savedStars, 0);
}

TEST(GameStateReplayTest, TheSameRunTwiceGivesTheSameOutcome) {
  const Testing::ReplayOutcome first = Testing::PlayLevelReplay(RocketRun());
  const Testing::ReplayOutcome second = Testing::PlayLevelReplay(RocketRun());
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_EQ(first.score, second.score);
  EXPECT_DOUBLE_EQ(first.timeLeftMs, second.timeLeftMs);
}

}  // namespace
