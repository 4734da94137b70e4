/*
 * Runs the whole kernel with a real window and OpenGL context, from start-up through its frames to
 * shutdown. The tests steer it through callbacks: start-up registers the screens, the frame
 * callback or the screen itself asks to quit, and the shutdown callback looks at the results. The
 * state manager owns the screens, so the tests' plain pointers to them may be followed only until
 * Run returns. One test makes start-up fail in a process of its own and checks that nothing stays
 * behind.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/SoundManager.h"
#include "engine/input/InputManager.h"
#include "engine/kernel/Kernel.h"
#include "engine/render/RenderCaps.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateManager.h"
#include "platform/EventPump.h"
#include "support/TestKernel.h"

using namespace Ostrel;

namespace {

// Reads the cleared frame and quits after a few frames.
class ProbeScreen : public StateBase {
 public:
  void Enter() override {}
  void Leave() override {}
  void HandleInput(InputManager* input) override {
    if (input->IsKeyPressed("jump")) jumpSeen = true;
  }
  // The frame count drives the test: a key is posted on frame 3 and the quit is requested on frame
  // 6, which leaves frames in between for the key to arrive.
  void Draw(double ms) override {
    ++frames;
    frameTimes.push_back(ms);
    // Read before the base class draws, so it sees only the cleared frame. (512, 384) is the
    // middle of the 1024 by 768 viewport.
    glReadPixels(512, 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    viewport[0] = RenderCaps::GetInstance()->viewportWidth;
    viewport[1] = RenderCaps::GetInstance()->viewportHeight;
    // Goes through the platform's queue, so the key takes the whole way to the binding and
    // HandleInput.
    if (frames == 3) Platform::PostMessage(Platform::Message::Event(Platform::EventType::KeyDown, {38}));
    if (frames == 6) SetPendingEvent(std::make_unique<KernelEvent>(Quit));
    StateBase::Draw(ms);
  }
  unsigned char centre[4] = {};
  int viewport[2] = {};
  int frames = 0;
  bool jumpSeen = false;
  std::vector<double> frameTimes;
};

}  // namespace

TEST(KernelWindow, RunsFramesOfTheCurrentScreenUntilAScreenQuits) {
  Testing::TestKernel kernel;
  ProbeScreen* probe = nullptr;
  bool shutdownCalled = false;
  int framesAtShutdown = 0;
  kernel.onStartup = [&] {
    kernel.GetInput()->BindKey(38, "jump");
    auto ownedProbe = std::make_unique<ProbeScreen>();
    probe = ownedProbe.get();
    StateManager::GetInstance()->RegisterState("probe", std::move(ownedProbe));
    StateManager::GetInstance()->ActivateState("probe");
  };
  // The screen is examined here because it is gone once Run has returned.
  kernel.onShutdown = [&] {
    shutdownCalled = true;
    framesAtShutdown = probe->frames;
    EXPECT_EQ(probe->centre[0], 26);
    EXPECT_EQ(probe->centre[2], 26);
    EXPECT_EQ(probe->viewport[0], 1024);
    EXPECT_EQ(probe->viewport[1], 768);
    EXPECT_TRUE(probe->jumpSeen);
    // Starts at the second entry, leaving out the time given to the first frame.
    for (size_t i = 1; i < probe->frameTimes.size(); ++i) {
      EXPECT_GE(probe->frameTimes[i], 15.0);
      EXPECT_LE(probe->frameTimes[i], 16.0);
    }
  };
  AppSettings settings;
  settings.title = L"Kernel test";
  settings.fullscreen = 0;
  EXPECT_TRUE(kernel.Run(settings));
  EXPECT_TRUE(shutdownCalled);
  // The quit requested in frame 6 takes effect before a seventh frame is drawn.
  EXPECT_EQ(framesAtShutdown, 6);
  EXPECT_EQ(g_StateManager, nullptr);
  EXPECT_EQ(g_RenderCaps, nullptr);
}

TEST(KernelWindowDeathTest, AFailedStartUpTearsDownWhatItMade) {
  // This style starts the test program anew for the child instead of only forking it. The child's
  // exit code names the failure: 1 if Run succeeded or the start-up callback ran, 2 if a sound
  // manager or the render caps remain, 0 if all is well.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process: OpenAL reads its settings once, at its first use.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        Testing::TestKernel kernel;
        bool started = false;
        kernel.onStartup = [&] { started = true; };
        AppSettings settings;
        settings.title = L"Kernel test";
        settings.fullscreen = 0;
        const bool ran = kernel.Run(settings);
        // The window and context were made, the sound device was not: everything made goes.
        std::exit(ran || started ? 1 : g_SoundManager || g_RenderCaps ? 2 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

namespace {

// What a screen saw at the end of its Enter and Leave; outlives the screens.
struct ShutdownWatch {
  // Atomic because a screen's Enter runs while the kernel goes on with its frames.
  std::atomic<bool> shutdownBegan{false};
  std::atomic<bool> entering{false};
  std::atomic<bool> enteredDuringShutdown{false};
  std::atomic<bool> leftDuringShutdown{false};
};

// Notes whether the application's shutdown had begun when its Enter or Leave ended. Enter can
// be held for a while, as that of a screen that loads much is.
class ShutdownWatchScreen : public StateBase {
 public:
  ShutdownWatchScreen(ShutdownWatch* watch, bool holdEnter) : watch_(watch), holdEnter_(holdEnter) {}
  void Enter() override {
    if (!holdEnter_) return;
    // Set before the sleep, so the frame callback can post the quit while Enter is still running.
    watch_->entering = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Read after the sleep: it turns true if the application's shutdown didn't wait for Enter to
    // end.
    watch_->enteredDuringShutdown = watch_->shutdownBegan.load();
  }
  void Leave() override { watch_->leftDuringShutdown = watch_->shutdownBegan.load(); }
  void HandleInput(InputManager*) override {}

 private:
  ShutdownWatch* watch_;
  bool holdEnter_;
};

}  // namespace

TEST(KernelWindow, QuittingWhileAScreenIsEnteredEndsTheSwitchBeforeTheApplicationShutsDown) {
  Testing::TestKernel kernel;
  ShutdownWatch watch;
  StateBase* menu = nullptr;
  StateBase* game = nullptr;
  bool requested = false;
  bool quitPosted = false;
  StateBase* currentAtShutdown = nullptr;
  // Starts as true, so the test also fails if the shutdown callback never runs.
  bool pendingAtShutdown = true;
  kernel.onStartup = [&] {
    auto ownedMenu = std::make_unique<ShutdownWatchScreen>(&watch, false);
    auto ownedGame = std::make_unique<ShutdownWatchScreen>(&watch, true);
    menu = ownedMenu.get();
    game = ownedGame.get();
    StateManager::GetInstance()->RegisterState("menu", std::move(ownedMenu));
    StateManager::GetInstance()->RegisterState("game", std::move(ownedGame));
    StateManager::GetInstance()->ActivateState("menu");
  };
  kernel.onFrame = [&] {
    StateManager* states = StateManager::GetInstance();
    // Waits until the switch to the menu is over, then asks for the game just once.
    if (!requested && states->GetCurrent() == menu && !states->IsSwitchPending()) {
      requested = true;
      states->ActivateState("game");
    }
    // Quitting only after Enter has begun puts the quit in the middle of the switch.
    if (requested && !quitPosted && watch.entering) {
      quitPosted = true;
      Platform::PostQuit();
    }
  };
  kernel.onShutdown = [&] {
    watch.shutdownBegan = true;
    currentAtShutdown = StateManager::GetInstance()->GetCurrent();
    pendingAtShutdown = StateManager::GetInstance()->IsSwitchPending();
  };
  AppSettings settings;
  settings.title = L"Kernel test";
  settings.fullscreen = 0;
  EXPECT_TRUE(kernel.Run(settings));
  // If Run ended for another reason, the checks below would prove nothing.
  ASSERT_TRUE(quitPosted);
  // The switch was carried through, not abandoned: the game is current and nothing is pending.
  EXPECT_EQ(currentAtShutdown, game);
  EXPECT_FALSE(pendingAtShutdown);
  EXPECT_FALSE(watch.enteredDuringShutdown);
  EXPECT_FALSE(watch.leftDuringShutdown);
}
