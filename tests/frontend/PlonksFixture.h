#pragma once

// The application started without a window in a scratch folder whose data/ links to the
// generated data (no profile, no high-score file), a user settings folder of its own, textures
// as records and the null sound device.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/audio/SoundManager.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/settings/Settings.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateManager.h"
#include "frontend/Plonks.h"
#include "game/HighscoreTable.h"
#include "game/SoundBank.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"

namespace Testing {

// The application with its hooks in reach of the test.
class StartedPlonks : public Plonks {
 public:
  using Plonks::Plonks;
  void Start() { OnStartup(); }
  void Stop() { OnShutdown(); }
  void FrameHook() { OnFrame(); }
};

class PlonksFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories("data");
    for (const auto& entry : fs::directory_iterator(PD_DATA_DIR)) {
      const std::string name = entry.path().filename().string();
      if (name == "HISCORES.BIN" || name == "profile.cfg") continue;
      fs::create_symlink(entry.path(), fs::path("data") / name);
    }
    // The user's own settings are the test's.
    fs::create_directories("config/plonkety-dobs");
    setenv("XDG_CONFIG_HOME", (fs::current_path() / "config").c_str(), 1);
    Ostrel::SoundManager::GetInstance()->Init();
  }

  void TearDown() override { Finish(); }

  void Start(const std::string& commandLine) {
    app_ = std::make_unique<StartedPlonks>(LaunchOptions::Parse(commandLine));
    app_->Initialize();
    app_->Start();
    started_ = true;
  }

  // Shutdown as the kernel runs it: the application's hook, then the engine's teardown.
  void Finish() {
    if (app_) {
      if (started_) app_->Stop();
      started_ = false;
      app_->Shutdown();
      app_.reset();
    }
    HighscoreTable::DestroyInstance();
    SoundBank::DestroyInstance();
    Ostrel::Settings::DestroyInstance();
    unsetenv("XDG_CONFIG_HOME");
  }

  // Waits for the worker to finish the switch asked for.
  static void WaitForSwitch() {
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    for (int i = 0; i < 20000 && states->IsSwitchPending(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Runs `frames` frames of `screen` on this thread, each with the pointer at pointer(frame):
  // input, `clock` on 16 ms, update. The screen's own requests are then dropped: the test decides
  // where to go.
  void RunFrames(Ostrel::StateBase* screen, FakeClock& clock, int frames,
                 const std::function<std::pair<int, int>(int frame)>& pointer) {
    Ostrel::InputManager* input = app_->GetInput();
    for (int frame = 0; frame < frames; ++frame) {
      const auto [x, y] = pointer(frame);
      input->GetMouse()->x = x;
      input->GetMouse()->y = y;
      screen->HandleInput(input);
      clock.Advance(16);
      screen->Update(16.0);
      input->GetKeyboard()->EndFrame();
      input->GetMouse()->EndFrame();
    }
    screen->SetPendingEvent(nullptr);
  }

  RenderScratch scratch_;
  std::unique_ptr<StartedPlonks> app_;
  bool started_ = false;
};

}  // namespace Testing
