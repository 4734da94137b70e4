/*
 * Builds a fixed set of input scripts that play without looking at the game: standing still,
 * holding a direction, mashing buttons and moving at random. The builders begin with the events of
 * Start, append presses and releases in whatever order is handy and sort them by frame at the end.
 * The same goal side gives the same scripts on every run, since the random ones use fixed seeds.
 */
#include "support/DumbScripts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>

namespace Testing {
namespace {

constexpr int kEnd = 12000;  // past the longest level's time and its intro

// Fire is tapped at 10, 40 and 70, before the regular taps of Hold and Mash begin at 80.
ReplayScript Start() {
  ReplayScript script;
  script.endFrame = kEnd;
  for (int frame : {10, 40, 70}) {
    script.events.push_back({frame, true, "fire", 0});
    script.events.push_back({frame + 1, false, "fire", 0});
  }
  return script;
}

void Tap(ReplayScript& script, int frame, const char* action) {
  script.events.push_back({frame, true, action, 0});
  script.events.push_back({frame + 1, false, action, 0});
}

// Stable, so events of the same frame keep the order they were added in; Mash relies on it to
// release one direction before pressing the other.
void Sort(ReplayScript& script) {
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
}

// Holds a direction from the start, tapping an action every `every` frames.
ReplayScript Hold(const char* direction, const char* action, int every) {
  ReplayScript script = Start();
  script.events.push_back({0, true, direction, 0});
  if (action)
    for (int frame = 80; frame < kEnd; frame += every) Tap(script, frame, action);
  Sort(script);
  return script;
}

// Walks (one way, or turning every 3 s) and taps jump, bum-break, kick and fire in turn.
ReplayScript Mash(int direction) {
  ReplayScript script = Start();
  const char* const actions[] = {"jump", "bumbreak", "kick", "fire"};
  int turn = 0;
  for (int frame = 80, i = 0; frame < kEnd; frame += 6, ++i) Tap(script, frame, actions[i % 4]);
  if (direction != 0) {
    script.events.push_back({0, true, direction < 0 ? "move_left" : "move_right", 0});
  } else {
    // At 0 it presses left; at 190 turn is 1, so it releases left and presses right.
    for (int frame = 0; frame < kEnd; frame += 190, ++turn) {
      const bool left = turn % 2 == 0;
      if (frame > 0) script.events.push_back({frame, false, left ? "move_right" : "move_left", 0});
      script.events.push_back({frame, true, left ? "move_left" : "move_right", 0});
    }
  }
  Sort(script);
  return script;
}

// Random walking and random taps, each step 4-60 frames long. Leaning: a walk goes towards
// the goal three times in four.
ReplayScript Random(uint32_t seed, int lean) {
  std::mt19937 random(seed);
  auto pick = [&](uint32_t n) { return static_cast<int>(random() % n); };
  ReplayScript script = Start();
  const char* const actions[] = {"jump", "bumbreak", "kick", "fire"};
  const char* walking = nullptr;
  for (int frame = 0; frame < kEnd; frame += 4 + pick(57)) {
    // 0 to 2 walk, 3 stops, 4 to 9 tap an action.
    const int what = pick(10);
    if (what < 4) {
      const char* next = nullptr;
      if (what < 3) {
        // With lean -1, a pick(4) below 3 gives left, three times in four; with lean 1 the same
        // picks give right.
        const bool left = lean != 0 ? (pick(4) < 3) == (lean < 0) : pick(2) == 0;
        next = left ? "move_left" : "move_right";
      }
      // The names are compared as pointers, which works because walking only takes its values from
      // next.
      if (walking && walking != next) script.events.push_back({frame, false, walking, 0});
      if (next && walking != next) script.events.push_back({frame, true, next, 0});
      walking = next;
    } else {
      Tap(script, frame, actions[pick(4)]);
    }
  }
  Sort(script);
  return script;
}

}  // namespace

// A negative goalSide leans the odd-numbered random scripts to the left, a positive one to the
// right, and 0 leaves them even.
std::vector<DumbScript> MakeDumbScripts(int goalSide) {
  std::vector<DumbScript> scripts;
  scripts.push_back({"idle", Start()});
  for (const char* direction : {"move_left", "move_right"}) {
    const std::string side = direction[5] == 'l' ? "left" : "right";
    scripts.push_back({"hold_" + side, Hold(direction, nullptr, 0)});
    scripts.push_back({"hold_" + side + "_jump", Hold(direction, "jump", 24)});
    scripts.push_back({"hold_" + side + "_kick", Hold(direction, "kick", 12)});
  }
  scripts.push_back({"mash_left", Mash(-1)});
  scripts.push_back({"mash_right", Mash(1)});
  scripts.push_back({"mash_to_and_fro", Mash(0)});
  for (uint32_t i = 0; i < 24; ++i) {
    const bool leaning = i % 2 == 1;
    char name[32];
    std::snprintf(name, sizeof name, "random_%02u%s", i, leaning ? "_goalward" : "");
    scripts.push_back({name, Random(1000 + i, leaning ? goalSide : 0)});
  }
  return scripts;
}

}  // namespace Testing
