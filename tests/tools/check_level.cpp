// Checks one level in one process: its solution replayed on a range of seeds must win on every
// one, and the dumb scripts (tests/support/DumbScripts.h) on another range must lose on every
// one, except where the to-do list of levels still to be redesigned says otherwise.
//
//   check_level --data <data folder> --level-file <file.lvl> --level <n> [--solution <script>]
//               [--seeds <a>-<b>] [--dumb-seeds <a>-<b>] [--todo <list>] [--attempt <script>]...
//
// A solution's "# needs: <mechanic> ..." lines (tests/support/LevelMechanics.h) make two more
// checks: every winning run of the solution uses each of them, and, on the dumb seeds, neither
// the solution (its waits allowed to fail) nor a dumb script wins with one of them taken away.
// A dumb script is played without a mechanic on the first dumb seed its run came to it (a run
// that never came to it would play the same without it).
// An attempt is a script that tries to cross the level without some of the needed mechanics,
// named in its "# without: <mechanic> ..." lines (a known way round, kept so that it stays shut):
// it is played with those taken away on the dumb seeds and must not win either.
//
// Prints a line per seed of the solution (a lost one with what the first winning run picked up
// and it did not), one per dumb script that won, one per run that won without a needed
// mechanic and one per attempt, the count of runs with a mechanic taken away, and a summary:
//   solution won=10/10 worst_left_ms=21000 median_left_ms=23500 won_median_left_ms=23500
// A lost seed counts as no time left, except in the median over the won seeds. Exits 1 when a check fails, or
// when the to-do list names a failure that no longer happens (the list only shrinks), 2 on bad arguments or
// files.
//
// To-do list lines, '#' to the end of a line being a comment (what fails, for people):
//   <level> seeds <seed> ...      the solution may lose on these seeds
//   <level> dumb <script> ...     these dumb scripts may win on some of the dumb seeds
//   <level> without <mechanic> ...  these needed mechanics may go unused by a win of the solution,
//                                 and runs with one of them taken away may win
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "game/Player.h"
#include "support/DumbScripts.h"
#include "support/LevelMechanics.h"
#include "support/LevelReplay.h"

namespace {

int Usage(const std::string& message) {
  std::fprintf(stderr, "check_level: %s\n", message.c_str());
  std::fprintf(stderr,
               "usage: check_level --data <dir> --level-file <file> --level <n> [--solution <file>] "
               "[--seeds <a>-<b>] [--dumb-seeds <a>-<b>] [--todo <file>] [--attempt <file>]...\n");
  return 2;
}

bool Range(const std::string& text, unsigned& first, unsigned& last) {
  unsigned a = 0, b = 0;
  char dash = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%u%c%u%c", &a, &dash, &b, &rest) != 3 || dash != '-' || a > b ||
      b - a > 1000)
    return false;
  first = a;
  last = b;
  return true;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::stringstream buffer;
  buffer << file.rdbuf();
  text = buffer.str();
  return true;
}

// Which side of the start the goal lies on: -1 left, 1 right, 0 neither (or no goal).
int GoalSide(const std::string& level) {
  std::istringstream lines(level);
  std::string line;
  int spawn = 5, goal = -1;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key, a, b, name;
    words >> key >> a >> b >> name;
    if (key == "SPAWN" && !b.empty()) spawn = std::atoi(a.c_str());
    if (key == "BLOCK" && name.rfind("ID_LVL_GOAL_", 0) == 0 && name != "ID_LVL_GOAL_PLUNGER")
      goal = std::atoi(a.c_str());
  }
  if (goal < 0 || spawn < 0 || goal == spawn) return 0;
  return goal < spawn ? -1 : 1;
}

// What a run of the solution picked up at some time.
struct Gains {
  unsigned weapons = 0;  // bit 1 << weapon
  int scaffolds = 0;     // the most held at once
  bool star = false, helmet = false;
};

// What the winning run had and this one never had, "nothing" when it had it all.
std::string Lacked(const Gains& won, const Gains& run) {
  std::string out;
  auto add = [&](const char* what) { out += (out.empty() ? "" : ",") + std::string(what); };
  const std::pair<int, const char*> weapons[] = {{Player::kFart, "fart"},
                                                 {Player::kRocket, "rocket"},
                                                 {Player::kBomb, "bomb"},
                                                 {Player::kParabomb, "parabomb"}};
  for (auto [weapon, name] : weapons)
    if ((won.weapons & (1u << weapon)) && !(run.weapons & (1u << weapon))) add(name);
  if (won.scaffolds > run.scaffolds) add("scaffolds");
  if (won.star && !run.star) add("star");
  if (won.helmet && !run.helmet) add("helmet");
  return out.empty() ? "nothing" : out;
}

struct Todo {
  std::set<unsigned> seeds;
  std::set<std::string> dumb;
  unsigned without = 0;  // mechanics
};

bool ReadTodo(const std::string& text, int level, Todo& todo, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string nn, kind;
    if (!(words >> nn)) continue;
    if (!(words >> kind) || (kind != "seeds" && kind != "dumb" && kind != "without")) {
      error = "to-do line " + std::to_string(number) + ": expected '<level> seeds|dumb|without ...'";
      return false;
    }
    if (std::atoi(nn.c_str()) != level) continue;
    for (std::string item; words >> item;) {
      unsigned mechanic = 0;
      if (kind == "seeds") {
        todo.seeds.insert(static_cast<unsigned>(std::strtoul(item.c_str(), nullptr, 10)));
      } else if (kind == "dumb") {
        todo.dumb.insert(item);
      } else if (item.find(',') == std::string::npos && Testing::ParseMechanics(item, mechanic)) {
        todo.without |= mechanic;
      } else {
        error = "to-do line " + std::to_string(number) + ": unknown mechanic '" + item + "'";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("OSTREL_TEST_MODE", "1", 0);
  std::string data, levelFile, solution, todoPath;
  std::vector<std::string> attempts;
  int level = 0;
  unsigned seedFirst = 1, seedLast = 1, dumbFirst = 1, dumbLast = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--data") {
      data = value;
    } else if (arg == "--level-file") {
      levelFile = value;
    } else if (arg == "--level") {
      level = std::atoi(value.c_str());
    } else if (arg == "--solution") {
      solution = value;
    } else if (arg == "--seeds") {
      if (!Range(value, seedFirst, seedLast)) return Usage("--seeds takes <a>-<b>");
    } else if (arg == "--dumb-seeds") {
      if (!Range(value, dumbFirst, dumbLast)) return Usage("--dumb-seeds takes <a>-<b>");
    } else if (arg == "--todo") {
      todoPath = value;
    } else if (arg == "--attempt") {
      attempts.push_back(value);
    } else {
      return Usage("unknown argument " + arg);
    }
  }
  if (argc % 2 == 0) return Usage("an argument lacks its value");
  if (data.empty() || levelFile.empty() || level < 1 || level > 48)
    return Usage("--data, --level-file and --level 1-48 are needed");

  std::string levelText, todoText, error;
  if (!ReadFile(levelFile, levelText)) return Usage("cannot read " + levelFile);
  Todo todo;
  if (!todoPath.empty() && (!ReadFile(todoPath, todoText) || !ReadTodo(todoText, level, todo, error)))
    return Usage(error.empty() ? "cannot read " + todoPath : todoPath + " " + error);

  Testing::ReplayOptions options;
  options.dataDir = data;
  options.levelFile = levelFile;
  options.level = level;
  int failures = 0;
  unsigned needs = 0;  // the solution's needed mechanics
  Testing::ReplayScript solutionScript;
  auto fail = [&](const std::string& why) {
    std::printf("FAIL level %02d: %s\n", level, why.c_str());
    ++failures;
  };
  unsigned unmet = 0;  // needed mechanics a check found not needed
  int bareRuns = 0;    // runs with a mechanic taken away
  auto failNeed = [&](unsigned mechanics, const std::string& why) {
    unmet |= mechanics;
    if (mechanics & ~todo.without)
      fail(why);
    else
      std::printf("listed level %02d: %s\n", level, why.c_str());
  };
  try {
    if (!solution.empty()) {
      std::string text;
      if (!ReadFile(solution, text)) return Usage("cannot read " + solution);
      if (!Testing::ParseReplayScript(text, options.script, error)) return Usage(solution + " " + error);
      if (!Testing::ReadMechanics(text, "needs", needs, error)) return Usage(solution + " " + error);
      std::vector<double> left;
      std::optional<Gains> firstWin;
      for (unsigned seed = seedFirst; seed <= seedLast; ++seed) {
        options.seed = seed;
        Gains gains;
        options.onFrame = [&gains](int, GameState& game) {
          if (const Player* player = game.GetPlayer()) {
            gains.weapons |= 1u << (player->GetWeapon() & 31);
            gains.scaffolds = std::max(gains.scaffolds, player->GetScaffolds());
            gains.star = gains.star || player->HasStarPower();
            gains.helmet = gains.helmet || player->GetHelmets() > 0;
          }
        };
        const Testing::ReplayOutcome outcome = Testing::PlayLevelReplay(options);
        options.onFrame = nullptr;
        const bool won = outcome.result == Testing::ReplayResult::Won;
        if (won && !firstWin) firstWin = gains;
        // A lost run says what the first winning run had that it never got.
        const std::string lacked = !won && firstWin ? " lacked=" + Lacked(*firstWin, gains) : "";
        std::printf("seed=%u result=%s time_left_ms=%.0f frames=%d used=%s%s%s%s\n", seed,
                    Testing::ResultName(outcome.result), outcome.timeLeftMs, outcome.frames,
                    Testing::MechanicNames(outcome.used).c_str(), lacked.c_str(),
                    outcome.failure.empty() ? "" : " ", outcome.failure.c_str());
        if (won && (needs & ~outcome.used))
          failNeed(needs & ~outcome.used, "the solution wins on seed " + std::to_string(seed) +
                                              " without using " +
                                              Testing::MechanicNames(needs & ~outcome.used));
        left.push_back(won ? outcome.timeLeftMs : 0.0);
        const bool listed = todo.seeds.count(seed) > 0;
        if (!won && !listed) fail("the solution does not win on seed " + std::to_string(seed));
        if (won && listed)
          fail("the solution now wins on seed " + std::to_string(seed) + ": take it off the to-do list");
      }
      auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
      };
      std::vector<double> wonLeft;
      std::copy_if(left.begin(), left.end(), std::back_inserter(wonLeft), [](double l) { return l > 0.0; });
      solutionScript = options.script;
      std::printf("solution won=%zu/%zu worst_left_ms=%.0f median_left_ms=%.0f won_median_left_ms=%.0f\n",
                  wonLeft.size(), left.size(), *std::min_element(left.begin(), left.end()), median(left),
                  median(wonLeft));
    }
    // Plays a script with mechanics taken away; a wait that times out lets it go on.
    auto playWithheld = [&](const Testing::ReplayScript& script, unsigned seed, unsigned withheld) {
      Testing::ReplayOptions bare = options;
      bare.script = script;
      bare.seed = seed;
      bare.withheld = withheld;
      bare.waitsMayFail = true;
      ++bareRuns;
      return Testing::PlayLevelReplay(bare);
    };
    // A run with one needed mechanic taken away must not win.
    auto without = [&](const std::string& name, const Testing::ReplayScript& script, unsigned seed,
                       unsigned mechanics) {
      for (int i = 0; i < Testing::kMechanicCount; ++i) {
        const unsigned mechanic = 1u << i;
        if (!(needs & mechanic & mechanics)) continue;
        const Testing::ReplayOutcome outcome = playWithheld(script, seed, mechanic);
        if (outcome.result != Testing::ReplayResult::Won) continue;
        const std::string what = Testing::MechanicNames(mechanic);
        std::printf("without=%s %s seed=%u result=won time_left_ms=%.0f\n", what.c_str(), name.c_str(), seed,
                    outcome.timeLeftMs);
        failNeed(mechanic, name + " wins on seed " + std::to_string(seed) + " without " + what);
      }
    };
    if (needs && !solution.empty())
      for (unsigned seed = dumbFirst; seed <= dumbLast; ++seed)
        without("the solution", solutionScript, seed, needs);
    for (const std::string& path : attempts) {
      std::string text;
      Testing::ReplayScript script;
      unsigned lacks = 0;
      if (!ReadFile(path, text)) return Usage("cannot read " + path);
      if (!Testing::ParseReplayScript(text, script, error) ||
          !Testing::ReadMechanics(text, "without", lacks, error))
        return Usage(path + " " + error);
      if (!lacks || (lacks & ~needs))
        return Usage(path + ": its '# without:' lines must name needed mechanics of the solution");
      const std::string name = "the attempt " + std::filesystem::path(path).stem().string();
      for (unsigned seed = dumbFirst; seed <= dumbLast; ++seed) {
        const Testing::ReplayOutcome outcome = playWithheld(script, seed, lacks);
        std::printf("without=%s attempt=%s seed=%u result=%s time_left_ms=%.0f%s%s\n",
                    Testing::MechanicNames(lacks).c_str(), std::filesystem::path(path).stem().c_str(), seed,
                    Testing::ResultName(outcome.result), outcome.timeLeftMs,
                    outcome.failure.empty() ? "" : " ", outcome.failure.c_str());
        if (outcome.result == Testing::ReplayResult::Won)
          failNeed(lacks, name + " wins on seed " + std::to_string(seed) + " without " +
                              Testing::MechanicNames(lacks));
      }
    }
    for (const Testing::DumbScript& dumb : Testing::MakeDumbScripts(GoalSide(levelText))) {
      if (dumbFirst > dumbLast) break;
      options.script = dumb.script;
      bool wonOnce = false;
      unsigned tried = 0;  // mechanics this script was already played without
      for (unsigned seed = dumbFirst; seed <= dumbLast; ++seed) {
        options.seed = seed;
        const Testing::ReplayOutcome outcome = Testing::PlayLevelReplay(options);
        if (outcome.result != Testing::ReplayResult::Won) {
          without("the dumb script " + dumb.name, dumb.script, seed, outcome.wouldWithhold & ~tried);
          tried |= outcome.wouldWithhold;
          continue;
        }
        wonOnce = true;
        std::printf("dumb=%s seed=%u result=won time_left_ms=%.0f\n", dumb.name.c_str(), seed,
                    outcome.timeLeftMs);
      }
      const bool listed = todo.dumb.count(dumb.name) > 0;
      if (wonOnce && !listed) fail("the dumb script " + dumb.name + " wins");
      if (!wonOnce && listed) fail("the dumb script " + dumb.name + " now loses: take it off the to-do list");
    }
    if (needs) std::printf("needs=%s runs_without=%d\n", Testing::MechanicNames(needs).c_str(), bareRuns);
    // Only a full check (the dumb seeds played) can tell that a listed mechanic is now needed.
    if (dumbFirst <= dumbLast && (todo.without & ~unmet))
      fail("the level now needs " + Testing::MechanicNames(todo.without & ~unmet) +
           ": take it off the to-do list");
  } catch (const std::exception& e) {
    return Usage(e.what());
  }
  return failures ? 1 : 0;
}
