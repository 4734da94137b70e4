// Plays a level headless from a recorded-input script and prints the outcome.
//
//   replay_level --data <data folder> (--level-file <file.lvl> [--level <n>] | --level <n>)
//                --script <script> [--seed <n>] [--character <0-7>]
//
// The script format is described in tests/support/LevelReplay.h. Prints one line:
//   result=won score=1234 time_left_ms=85000 frames=812 update_us_per_frame=41.7
// Exits 0 when the level was played (whatever its result), 2 on bad arguments or files.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "support/LevelReplay.h"

namespace {

int Usage(const char* message) {
  std::fprintf(stderr, "replay_level: %s\n", message);
  std::fprintf(
      stderr,
      "usage: replay_level --data <dir> (--level-file <file> [--level <n>] | --level <n>) --script <file> "
      "[--seed <n>] [--character <0-7>]\n");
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
    std::printf("result=%s score=%d time_left_ms=%.0f frames=%d update_us_per_frame=%.1f\n",
                Testing::ResultName(outcome.result), outcome.score, outcome.timeLeftMs, outcome.frames,
                outcome.updateMicros);
  } catch (const std::exception& e) {
    return Usage(e.what());
  }
  return 0;
}
