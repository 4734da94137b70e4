#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/render/RenderCaps.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateManager.h"
#include "support/TestKernel.h"

using namespace Ostrel;
using namespace std::chrono_literals;

namespace {

// Enter takes a while and uses an engine service at its end, as a loading screen does.
class SlowScreen : public StateBase {
 public:
  explicit SlowScreen(std::atomic<int>* log) : log_(log) {}
  ~SlowScreen() override {
    // Every service the screen releases into still exists when it is deleted.
    servicesAliveAtDelete = g_RenderCaps != nullptr;
  }
  void Enter() override {
    started = true;
    std::this_thread::sleep_for(100ms);
    RenderCaps::GetInstance()->viewportWidth = 1;
    *log_ = 1;
  }
  void Leave() override {}
  void HandleInput(InputManager*) override {}

  static inline std::atomic<bool> started{false};
  static inline std::atomic<bool> servicesAliveAtDelete{false};

 private:
  std::atomic<int>* log_;
};

}  // namespace

TEST(KernelShutdown, ClosingWhileAScreenIsEnteredWaitsForItAndDeletesScreensFirst) {
  std::atomic<int> entered{0};
  Testing::TestKernel kernel;
  kernel.Initialize();
  StateManager::GetInstance()->RegisterState("game", std::make_unique<SlowScreen>(&entered));
  StateManager::GetInstance()->ActivateState("game");
  while (!SlowScreen::started) std::this_thread::sleep_for(1ms);
  kernel.Shutdown();
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(SlowScreen::servicesAliveAtDelete);
  EXPECT_EQ(g_StateManager, nullptr);
  EXPECT_EQ(g_RenderCaps, nullptr);
}
