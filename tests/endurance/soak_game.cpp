// The whole game under random input for a set time (see SoakGame.h). Run through soak.sh,
// which gives it a display, a scratch folder and the sanitizers' options.
//
//   soak_game [--seconds <n, 60>] [--seed <n, 20261219>]
//
// Started in a folder holding data/. Prints the seed first, so that a failed run can be run
// again with it; ends with "soak: PASS" (exit 0) or "soak: FAIL ..." lines (exit 1). An error
// line in the log that is not one of the expected ones below is a failure.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "SoakGame.h"
#include "engine/util/Log.h"
#include "frontend/LaunchOptions.h"
#include "platform/Video.h"

namespace {

// Error lines the game writes in a sound run. Each is a situation it handles, not a fault.
const char* const kExpectedErrors[] = {
    // The optional resource packs are not made: the loose files in data/ are read.
    R"(^Failed to open [A-Z]+\.OPAK!$)",
    // The character selection looks for its chosen character before it is made (on the
    // worker too, so it is not only a pointer look-up; see below).
    R"(^Failed to find component with name char\.$)",
    // The level selection's three arms share one name.
    R"(^Attaching a sprite with a name that already exists: arm$)",
};

// The menus look up the component of whatever sprite the pointer hits; a child sprite (a
// furnace's icon, a panel's button, the pipe's end) is no component, and the look-up logs.
// Expected when the name is a child sprite shown on the current screen, asked on the main thread.
const std::regex kLookup(R"(^Failed to find component with name (.*)\.$)");

bool Expected(const std::string& line, SoakGame* app, std::thread::id mainThread) {
  for (const char* pattern : kExpectedErrors)
    if (std::regex_search(line, std::regex(pattern))) return true;
  std::smatch match;
  return app && std::this_thread::get_id() == mainThread && std::regex_match(line, match, kLookup) &&
         app->IsShownChildName(match[1].str());
}

bool Number(const char* text, unsigned long& out) {
  char* end = nullptr;
  out = std::strtoul(text, &end, 10);
  return *text && !*end;
}

int Usage() {
  std::fprintf(stderr, "usage: soak_game [--seconds <n>] [--seed <n>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long seconds = 60;
  unsigned long seed = 20261219;
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--seconds") {
      if (!Number(argv[i + 1], seconds) || seconds < 1) return Usage();
    } else if (arg == "--seed") {
      if (!Number(argv[i + 1], seed) || seed > 0xFFFFFFFFul) return Usage();
    } else {
      return Usage();
    }
  }
  setenv("OSTREL_TEST_MODE", "1", 0);  // no message box waits for anyone
  std::fprintf(stderr, "soak: seed=%lu seconds=%lu (run again: soak.sh <build> %lu %lu)\n", seed, seconds,
               seconds, seed);

  std::vector<std::string> unexpected;
  int expected = 0;
  SoakGame* running = nullptr;
  const std::thread::id mainThread = std::this_thread::get_id();
  Ostrel::SetLogSink([&](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (line.rfind("(ERROR) ", 0) != 0) return;
    std::string text = line.substr(8);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (Expected(text, running, mainThread)) {
      ++expected;
    } else {
      unexpected.push_back(text);
      std::fprintf(stderr, "soak: FAIL: unexpected error line: %s\n", text.c_str());
    }
  });

  if (!Platform::StartVideo()) {
    std::fprintf(stderr, "soak: FAIL: no display\n");
    return 1;
  }
  LaunchOptions options = LaunchOptions::Parse("");
  Ostrel::AppSettings settings = options.Settings();
  settings.fullscreen = 0;
  auto app = std::make_unique<SoakGame>(options, static_cast<uint32_t>(seed), static_cast<double>(seconds));
  if (!app->AttachJoystick()) app->Fail("no virtual joystick");
  running = app.get();
  const bool ran = app->Run(settings);
  running = nullptr;
  app->Report();
  std::vector<std::string> failures = app->GetFailures();
  app.reset();
  Ostrel::SetLogSink({});

  if (!ran) failures.push_back("the game did not start");
  for (const std::string& line : unexpected) failures.push_back("unexpected error line: " + line);
  std::fprintf(stderr, "soak: expected error lines: %d\n", expected);
  if (!failures.empty()) {
    std::fprintf(stderr, "soak: FAIL (%zu) seed=%lu\n", failures.size(), seed);
    return 1;
  }
  std::fprintf(stderr, "soak: PASS seed=%lu\n", seed);
  return 0;
}
