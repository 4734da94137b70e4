#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SoakCounts.h"
#include "SoakInput.h"
#include "SoakScreens.h"
#include "frontend/Plonks.h"

// The real game, started as the program starts it, fed random input every frame for a set
// time while the screens it visits are followed: it heads back to the main menu when it stays
// too long on one screen, samples what the engine holds each time a menu screen is entered,
// and records a failure when it cannot get back. A quit asked for by a screen is ignored
// (counted) until the time is up; then the program quits the way closing the window does.
class SoakGame : public Plonks {
 public:
  SoakGame(const LaunchOptions& options, uint32_t seed, double seconds);

  // Before Run, once SDL's joystick system is up.
  bool AttachJoystick() { return input_.AttachJoystick(); }

  void HandleEvent(Ostrel::KernelEvent& event) override;

  const std::vector<std::string>& GetFailures() const { return failures_; }
  // On the main thread while a screen takes input: whether `name` is a child sprite of the
  // current screen's UI (the menus look up the component of any sprite the pointer hits).
  bool IsShownChildName(const std::string& name);
  void Fail(const std::string& why);
  // A summary of the run; judges the samples (adds a failure for a rising count).
  void Report();

 protected:
  void OnStartup() override;
  void OnShutdown() override;
  void OnFrame() override;

 private:
  double Elapsed() const;
  std::string CurrentName();
  void Entered(const std::string& name, double now);
  void ClickSomething(SoakContext& context);
  void Finish();

  SoakInput input_;
  uint32_t seed_;
  double seconds_;
  std::chrono::steady_clock::time_point start_;
  int frame_ = 0;
  std::string screen_;
  double screenSince_ = 0.0;
  double lastHome_ = 0.0;    // when the main menu was last current
  bool leaving_ = false;     // off this screen by its row's `home` (it stayed too long)
  bool homing_ = false;      // back to the main menu, screen by screen
  double stuckSince_ = 0.0;  // when leaving or homing began on this screen
  int homeSteps_ = 0;        // steps of the row's `home` taken on this screen
  int switchFrames_ = 0;     // frames the current switch has been pending
  int unfocusedFrames_ = 0;
  double nextPeriodic_ = 10.0;
  bool finishing_ = false;
  int quitsIgnored_ = 0;
  std::vector<std::pair<std::string, int>> visits_;
  std::map<std::string, SoakCounts> entryCounts_;  // per screen, sampled at each entry
  std::vector<std::string> failures_;
};
