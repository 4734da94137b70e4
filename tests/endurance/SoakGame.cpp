/*
 * Steers a randomly played run through the game's screens and turns a stuck screen or a rising
 * count into a failure. OnFrame compares the current screen with the last one seen, and a change
 * goes through Entered, which restarts the per-screen clocks and may take a sample. The frame then
 * either plays at random or, once the stay is too long or the main menu is overdue, takes the
 * getaway steps of that screen's table row. Times count from start_, set in OnStartup. Finish ends
 * the run from within a frame; Report judges the collected samples.
 */
#include "SoakGame.h"

#include <cstdio>

#include "SoakScreens.h"
#include "engine/core/KernelEvent.h"
#include "engine/state/StateManager.h"
#include "engine/util/Random.h"
#include "platform/EventPump.h"

namespace {

// A switch between screens that takes longer than this (in frames) is stuck.
constexpr int kSwitchLimitFrames = 60 * 30;
// Leaving a screen for longer than this (seconds) without getting off it is stuck.
constexpr double kHomeLimitSeconds = 60.0;
// The main menu is visited at least this often (seconds), so that its samples span the run.
constexpr double kHomeEverySeconds = 35.0;

}  // namespace

SoakGame::SoakGame(const LaunchOptions& options, uint32_t seed, double seconds)
    : Plonks(options), input_(seed), seed_(seed), seconds_(seconds) {}

double SoakGame::Elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void SoakGame::OnStartup() {
  Plonks::OnStartup();
  Ostrel::SeedRandom(seed_);
  // Set after the base start-up, so the time that takes is not counted as part of the run.
  start_ = std::chrono::steady_clock::now();
}

void SoakGame::OnShutdown() {
  Plonks::OnShutdown();
  input_.DetachJoystick();
}

void SoakGame::HandleEvent(Ostrel::KernelEvent& event) {
  // Finish sets finishing_ before it posts its own quit, which is how that one gets through.
  if (event.type == Ostrel::Quit && !finishing_) {
    ++quitsIgnored_;
    return;
  }
  Plonks::HandleEvent(event);
}

void SoakGame::Fail(const std::string& why) {
  std::fprintf(stderr, "soak: FAIL at %.1f s (frame %d, screen %s): %s\n", Elapsed(), frame_, screen_.c_str(),
               why.c_str());
  failures_.push_back(why);
}

std::string SoakGame::CurrentName() {
  Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
  Ostrel::StateBase* current = states->GetCurrent();
  if (!current) return "";
  for (const SoakScreen& row : SoakScreens())
    if (states->GetState(row.name) == current) return row.name;
  // SoakScreenRow answers "?" with its default row. Two such screens in succession look like one
  // to OnFrame and share their clocks.
  return "?";
}

bool SoakGame::IsShownChildName(const std::string& name) {
  Ostrel::StateManager* states = Ostrel::g_StateManager;
  return states && IsChildSpriteName(states->GetCurrent(), name);
}

// leaving_ ends with any change of screen, but homing_ lasts until the main menu, so each screen
// on the way there gets a fresh time limit.
void SoakGame::Entered(const std::string& name, double now) {
  screen_ = name;
  screenSince_ = now;
  leaving_ = false;
  stuckSince_ = now;
  homeSteps_ = 0;
  bool seen = false;
  for (auto& [screen, count] : visits_)
    if (screen == name) {
      ++count;
      seen = true;
    }
  if (!seen) visits_.push_back({name, 1});
  if (name == "mainmenu") homing_ = false;
  if (SoakScreenRow(name).sampleOnEntry) {
    SoakCounts& counts = entryCounts_[name];
    counts.Add(now);
    std::fprintf(stderr, "soak: %.1f s entered %s: %s\n", now, name.c_str(),
                 SoakCounts::Describe(counts.Samples().back().values).c_str());
  } else {
    std::fprintf(stderr, "soak: %.1f s entered %s\n", now, name.c_str());
  }
}

void SoakGame::ClickSomething(SoakContext& context) {
  const std::vector<std::pair<int, int>> targets = ClickTargets(context.screen);
  if (targets.empty()) return;
  // Below takes a remainder by its argument, so an empty list must have returned by now.
  const auto& [x, y] = targets[static_cast<size_t>(input_.Below(static_cast<int>(targets.size())))];
  input_.ClickAt(frame_, x, y);
}

void SoakGame::Finish() {
  finishing_ = true;
  input_.ReleaseAll(frame_);
  Platform::PostQuit();
}

void SoakGame::OnFrame() {
  Plonks::OnFrame();
  ++frame_;
  if (finishing_) return;
  const double now = Elapsed();
  if (now >= seconds_) return Finish();

  // The random focus losses end by themselves; a display shared with other windows may take
  // the focus for good, and a window without it gets frames of 0 ms.
  unfocusedFrames_ = IsFocused() ? 0 : unfocusedFrames_ + 1;
  if (unfocusedFrames_ > 60) {
    Ostrel::KernelEvent activate(Ostrel::Activate);
    Plonks::HandleEvent(activate);
  }

  Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
  if (states->IsSwitchPending()) {
    // Releases queued before the switch still go out at their frames, so no key stays held into
    // the next screen.
    input_.Flush(frame_);
    // Equality, not >=, so one stuck switch is recorded once while the count runs on.
    if (++switchFrames_ == kSwitchLimitFrames) Fail("a screen switch did not finish");
    return;
  }
  switchFrames_ = 0;
  const std::string name = CurrentName();
  if (name.empty()) return;
  if (name != screen_) Entered(name, now);
  if (name == "mainmenu") lastHome_ = now;

  if (now >= nextPeriodic_) {
    // Steps from the due time, not from now: if the first check comes at 35 s, three successive
    // frames print and the next is due at 40 s.
    nextPeriodic_ += 10.0;
    std::fprintf(stderr, "soak: %.1f s frame %d on %s: %s\n", now, frame_, name.c_str(),
                 SoakCounts::Describe(SoakCounts::Measure()).c_str());
  }

  const SoakScreen& row = SoakScreenRow(name);
  SoakContext context{input_, states->GetCurrent(), frame_, now - screenSince_, homing_, homeSteps_};
  if (!leaving_ && !homing_ && context.secondsOnScreen > row.maxStaySeconds) {
    leaving_ = true;
    stuckSince_ = now;
    input_.ReleaseAll(frame_);
    std::fprintf(stderr, "soak: %.1f s leaving %s\n", now, name.c_str());
  }
  if (!homing_ && name != "mainmenu" && now - lastHome_ > kHomeEverySeconds) {
    homing_ = true;
    stuckSince_ = now;
    input_.ReleaseAll(frame_);
    std::fprintf(stderr, "soak: %.1f s heading for the main menu from %s\n", now, name.c_str());
  }
  // homing_ may have been set after the context was filled, and the row's step must see it in this
  // same frame.
  context.homing = homing_;
  if (leaving_ || homing_) {
    if (now - stuckSince_ > kHomeLimitSeconds) {
      Fail("no way off the screen " + name);
      leaving_ = homing_ = false;
      return Finish();
    }
    input_.Frame(frame_, true);
    if (frame_ % kHomeStepFrames == 0) {
      row.home(context);
      ++homeSteps_;
    }
    return;
  }
  input_.Frame(frame_, false);
  // 25 in 1000, about one frame in 40.
  if (input_.Chance(25)) ClickSomething(context);
  if (row.nudge) row.nudge(context);
}

void SoakGame::Report() {
  std::string visits;
  for (const auto& [screen, count] : visits_) visits += " " + screen + "=" + std::to_string(count);
  std::fprintf(stderr, "soak: %d frames, %llu events, quits ignored %d; screens entered:%s\n", frame_,
               static_cast<unsigned long long>(input_.GetEventCount()), quitsIgnored_, visits.c_str());
  std::string judged;
  for (const auto& [screen, counts] : entryCounts_) {
    // Rising gets the planned length, so a 600 s run that stopped at 200 s has no second-half
    // samples and is not judged.
    bool enough = false;
    for (const std::string& kind : counts.Rising(seconds_, enough))
      Fail("count rising at the entries of " + screen + ": " + kind);
    if (enough) judged += " " + screen;
  }
  std::fprintf(stderr, "soak: counts judged at the entries of:%s\n",
               judged.empty() ? " none (too few visits)" : judged.c_str());
}
