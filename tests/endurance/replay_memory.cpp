// Plays one level headless for a long stretch of game time from a recorded-input script, the
// level restarted on the same screen whenever it ends, and checks that the resident memory at
// the end is within a tolerance of its value after the first minute of game time.
//
//   replay_memory --data <data folder> --level-file <file.lvl> --level <n> --script <script>
//                 [--minutes <game minutes, 20>] [--tolerance <percent, 5>] [--seed <n>]
//
// Prints the resident size each game minute and a last line
//   rss_first_minute_kb=... rss_end_kb=... growth_percent=... restarts=... frames=...
// Exits 0 when the growth is within the tolerance, 1 when not, 2 on bad arguments or files.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "support/LevelReplay.h"

namespace {

constexpr int kFramesPerMinute = 60000 / 16;  // the runner plays 16 ms frames

int Usage(const char* message) {
  std::fprintf(stderr, "replay_memory: %s\n", message);
  std::fprintf(stderr,
               "usage: replay_memory --data <dir> --level-file <file> --level <n> --script <file> "
               "[--minutes <n>] [--tolerance <percent>] [--seed <n>]\n");
  return 2;
}

// Resident set size in KiB, from /proc/self/statm.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("OSTREL_TEST_MODE", "1", 0);
  Testing::ReplayOptions options;
  options.restartOnEnd = true;
  std::string scriptPath;
  long minutes = 20;
  double tolerance = 5.0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const char* value = argv[i + 1];
    if (arg == "--data") {
      options.dataDir = value;
    } else if (arg == "--level-file") {
      options.levelFile = value;
    } else if (arg == "--level") {
      options.level = std::atoi(value);
    } else if (arg == "--script") {
      scriptPath = value;
    } else if (arg == "--minutes") {
      minutes = std::atol(value);
    } else if (arg == "--tolerance") {
      tolerance = std::atof(value);
    } else if (arg == "--seed") {
      options.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
  }
  if (argc % 2 == 0) return Usage("every argument takes a value");
  if (options.dataDir.empty() || options.levelFile.empty() || scriptPath.empty())
    return Usage("--data, --level-file and --script are needed");
  if (options.level < 1 || options.level > 48) return Usage("--level takes 1-48");
  if (minutes < 2 || minutes > 600) return Usage("--minutes takes 2-600");

  std::ifstream file(scriptPath, std::ios::binary);
  if (!file) return Usage(("cannot read " + scriptPath).c_str());
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  if (!Testing::ParseReplayScript(text.str(), options.script, error))
    return Usage((scriptPath + " " + error).c_str());
  // The script's own end frame bounds one play of the level; the run's is the whole stretch.
  options.script.endFrame = static_cast<int>(minutes * kFramesPerMinute);

  long firstMinuteKb = 0;
  long endKb = 0;  // at the last frame, while the level still plays
  options.onFrame = [&](int frame, const GameState&) {
    if ((frame + 1) % kFramesPerMinute != 0) return;
    const long kb = ResidentKb();
    if (frame + 1 == kFramesPerMinute) firstMinuteKb = kb;
    endKb = kb;
    std::printf("minute=%d rss_kb=%ld\n", (frame + 1) / kFramesPerMinute, kb);
    std::fflush(stdout);
  };

  try {
    const Testing::ReplayOutcome outcome = Testing::PlayLevelReplay(options);
    if (outcome.result == Testing::ReplayResult::LoadFailed) return Usage("the level did not load");
    const double growth = firstMinuteKb > 0 ? 100.0 * (endKb - firstMinuteKb) / firstMinuteKb : 0.0;
    std::printf("rss_first_minute_kb=%ld rss_end_kb=%ld growth_percent=%.2f restarts=%d frames=%d first=%s\n",
                firstMinuteKb, endKb, growth, outcome.restarts, outcome.frames,
                Testing::ResultName(outcome.result));
    if (outcome.frames < options.script.endFrame) {
      std::fprintf(stderr, "replay_memory: the run stopped after %d of %d frames\n", outcome.frames,
                   options.script.endFrame);
      return 1;
    }
    if (outcome.restarts < 1) {
      std::fprintf(stderr, "replay_memory: the level never ended, so it was never restarted\n");
      return 1;
    }
    if (growth > tolerance) {
      std::fprintf(stderr, "replay_memory: resident memory grew %.2f %% (more than %.1f %%)\n", growth,
                   tolerance);
      return 1;
    }
  } catch (const std::exception& e) {
    return Usage(e.what());
  }
  return 0;
}
