// Plays a level headless from a recorded-input script and prints the outcome.
//
//   replay_level --data <data folder> (--level-file <file.lvl> [--level <n>] | --level <n>)
//                --script <script> [--seed <n>] [--character <0-7>] [--expect <result>]
//                [--trace <n>]   (a line of the player's state every n frames)
//                [--without <mechanic>[,<mechanic>...]]   (taken away; waits may fail)
//
// The script format is described in tests/support/LevelReplay.h, the mechanics in
// tests/support/LevelMechanics.h. Prints one line:
//   result=won score=1234 time_left_ms=85000 frames=812 update_us_per_frame=41.7 used=kick
// Exits 0 when the level was played (whatever its result), 2 on bad arguments or files.
// With --expect (won, lost, unfinished, or not-won for anything but a win) it exits 1 when the
// result is not the expected one.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "game/BlockGrid.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "support/LevelMechanics.h"
#include "support/LevelReplay.h"

namespace {

int Usage(const char* message) {
  std::fprintf(stderr, "replay_level: %s\n", message);
  std::fprintf(
      stderr,
      "usage: replay_level --data <dir> (--level-file <file> [--level <n>] | --level <n>) --script <file> "
      "[--seed <n>] [--character <0-7>] [--expect won|lost|unfinished|not-won] [--trace <every n frames>] "
      "[--without <mechanic>,...]\n");
  return 2;
}

bool Number(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (!*text || *end || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("OSTREL_TEST_MODE", "1", 0);  // a failed load's message box must not wait for anyone
  Testing::ReplayOptions options;
  std::string scriptPath;
  bool levelGiven = false;
  std::string expect;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
    const char* value = argv[++i];
    long number = 0;
    if (arg == "--data") {
      options.dataDir = value;
    } else if (arg == "--level-file") {
      options.levelFile = value;
    } else if (arg == "--script") {
      scriptPath = value;
    } else if (arg == "--level") {
      if (!Number(value, 1, 48, number)) return Usage("--level takes 1-48");
      options.level = static_cast<int>(number);
      levelGiven = true;
    } else if (arg == "--seed") {
      if (!Number(value, 0, 4294967295L, number)) return Usage("--seed takes 0-4294967295");
      options.seed = static_cast<unsigned>(number);
    } else if (arg == "--character") {
      if (!Number(value, 0, 7, number)) return Usage("--character takes 0-7");
      options.character = static_cast<int>(number);
    } else if (arg == "--trace") {
      // Every n frames: the phase, the player's cell, weapon, ammunition, scaffolds and score.
      if (!Number(value, 1, 100000, number)) return Usage("--trace takes 1-100000");
      const int every = static_cast<int>(number);
      options.onFrame = [every](int frame, const GameState& game) {
        const Player* p = game.GetPlayer();
        if (frame % every != 0 || !p) return;
        const int col = p->GetColumn();
        const int row = p->GetRow();
        std::printf(
            "frame=%d phase=%d col=%d row=%d x=%.0f y=%.0f weapon=%d ammo=%d scaffolds=%d score=%d "
            "left=%d right=%d\n",
            frame, static_cast<int>(game.GetPhase()), col, row, p->x, p->y, p->GetWeapon(), p->GetAmmo(),
            p->GetScaffolds(), p->GetScore(), CellAt(col - 1, row).type, CellAt(col + 1, row).type);
      };
    } else if (arg == "--without") {
      if (!Testing::ParseMechanics(value, options.withheld)) return Usage("--without takes mechanic names");
      options.waitsMayFail = true;
    } else if (arg == "--expect") {
      expect = value;
      if (expect != "won" && expect != "lost" && expect != "unfinished" && expect != "not-won")
        return Usage("--expect takes won, lost, unfinished or not-won");
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
  }
  if (options.dataDir.empty() || scriptPath.empty() || (options.levelFile.empty() && !levelGiven))
    return Usage("--data, --script and a level are needed");

  std::ifstream file(scriptPath, std::ios::binary);
  if (!file) return Usage(("cannot read " + scriptPath).c_str());
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  if (!Testing::ParseReplayScript(text.str(), options.script, error))
    return Usage((scriptPath + " " + error).c_str());

  try {
    Testing::ReplayOutcome outcome = Testing::PlayLevelReplay(options);
    std::printf("result=%s score=%d time_left_ms=%.0f frames=%d update_us_per_frame=%.1f used=%s\n",
                Testing::ResultName(outcome.result), outcome.score, outcome.timeLeftMs, outcome.frames,
                outcome.updateMicros, Testing::MechanicNames(outcome.used).c_str());
    if (!outcome.failure.empty()) std::fprintf(stderr, "replay_level: %s\n", outcome.failure.c_str());
    const std::string result = Testing::ResultName(outcome.result);
    const bool met = expect.empty() || (expect == "not-won" ? result != "won" : result == expect);
    if (!met) {
      std::fprintf(stderr, "replay_level: expected %s, the level was %s\n", expect.c_str(), result.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    return Usage(e.what());
  }
  return 0;
}
