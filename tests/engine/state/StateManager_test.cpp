/*
 * Drives the state manager with screens that write what is called on them into a journal, and
 * compares that journal with the expected order. Enter runs on a thread other than the test's, so
 * the journal sits behind a mutex, the flags shared in mid-switch are atomics, and tests poll for
 * a condition before they look. A typical test registers screens, holds the next one's Enter
 * through holdEnter, examines the manager in mid-switch and then lets Enter go. The manager owns
 * the screens, and they still write when deleted, so it must be destroyed before the fixture's
 * journal and mutex go.
 */
#include "engine/state/StateManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/render/Camera.h"
#include "engine/render/CameraHolder.h"
#include "engine/render/SceneManager.h"
#include "engine/render/SpriteBase.h"
#include "engine/state/StateBase.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/TestKernel.h"

using namespace Ostrel;
using namespace std::chrono_literals;

namespace {

// Records what happens to it; Enter can be held until the test lets it go.
class Screen : public StateBase {
 public:
  // The journal and mutex are borrowed and must outlive the screen, because the destructor uses
  // both.
  Screen(std::string name, std::vector<std::string>* journal, std::mutex* mutex)
      : name_(std::move(name)), journal_(journal), mutex_(mutex) {}
  ~Screen() override { Note("delete"); }

  void Enter() override {
    enterThread = std::this_thread::get_id();
    suspendedDuringEnter = IsSuspended();
    // Set after the thread id and the suspended flag, so a test that has seen this flag can rely
    // on both.
    entering = true;
    while (holdEnter) std::this_thread::sleep_for(1ms);
    entering = false;
    // Noted only once the hold is over, so the journal shows when Enter ended, not when it began.
    Note("enter");
  }
  void Leave() override {
    suspendedDuringLeave = IsSuspended();
    Note("leave");
  }
  void HandleInput(InputManager*) override { Note("input"); }
  void Update(double ms) override {
    Note("update");
    // Moving the pointer away leaves it empty, so the request is made in one Update and not
    // repeated in the next.
    if (requestOnUpdate) SetPendingEvent(std::move(requestOnUpdate));
    StateBase::Update(ms);
  }
  void Draw(double ms) override {
    Note("draw");
    StateBase::Draw(ms);
  }

  std::atomic<bool> holdEnter{false};
  std::atomic<bool> entering{false};
  std::atomic<bool> suspendedDuringEnter{false};
  std::atomic<bool> suspendedDuringLeave{false};
  // Not atomic, so read it only after the switch has finished.
  std::thread::id enterThread;
  std::unique_ptr<KernelEvent> requestOnUpdate;

 private:
  void Note(const std::string& what) {
    std::lock_guard<std::mutex> lock(*mutex_);
    journal_->push_back(name_ + ":" + what);
  }
  std::string name_;
  std::vector<std::string>* journal_;
  std::mutex* mutex_;
};

// Counts the times the scene renders it (and, when asked, updates it); draws nothing.
class RenderCounter : public SpriteBase {
 public:
  explicit RenderCounter(int* renders, int* updates = nullptr) : renders_(renders), updates_(updates) {}
  void Render(double) override { ++*renders_; }
  void Update(double) override {
    if (updates_) ++*updates_;
  }

 private:
  int* renders_;
  int* updates_;
};

// Polls about once a millisecond, up to 2000 times, so a switch that hangs becomes a failed
// assertion instead of a stuck test. The last call also catches a condition that came true during
// the final sleep.
template <typename F>
bool WaitFor(F condition) {
  for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(1ms);
  return condition();
}

// Lets the held Enter of `screen` go 50 ms from now, from another thread.
std::thread ReleaseEnterLater(Screen* screen) {
  // The thread writes to the screen after 50 ms, so the screen must live until then and the caller
  // must join the thread.
  return std::thread([screen] {
    std::this_thread::sleep_for(50ms);
    screen->holdEnter = false;
  });
}

class StateManagerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Deleting the screens writes to the journal, which is still alive here because fixture
    // members go after TearDown. A test may already have destroyed the manager itself.
    StateManager::DestroyInstance();
    // The camera holder is a global that outlives the manager, so it is deleted and reset here to
    // give the next test a fresh start.
    delete g_CurrentCamera;
    g_CurrentCamera = nullptr;
  }
  // Returns a plain pointer to a screen the manager now owns. If the name is taken, that screen is
  // already deleted and the result must not be used.
  Screen* Add(const std::string& name) {
    auto ownedScreen = std::make_unique<Screen>(name, &journal, &mutex);
    Screen* screen = ownedScreen.get();
    manager->RegisterState(name, std::move(ownedScreen));
    return screen;
  }
  std::vector<std::string> Journal() {
    std::lock_guard<std::mutex> lock(mutex);
    return journal;
  }
  void ClearJournal() {
    std::lock_guard<std::mutex> lock(mutex);
    journal.clear();
  }
  void SwitchTo(const std::string& name) {
    manager->ActivateState(name);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(WaitFor([&] { return !manager->IsSwitchPending(); }));
  }

  std::mutex mutex;
  std::vector<std::string> journal;
  // Each test gets a new fixture object, and TearDown destroyed the previous manager, so this
  // creates a new one.
  StateManager* manager = StateManager::GetInstance();
};

}  // namespace

TEST_F(StateManagerTest, OldScreenIsDrawnWhileTheNewOneIsEntered) {
  Screen* menu = Add("menu");
  Screen* game = Add("game");
  SwitchTo("menu");
  EXPECT_EQ(manager->GetCurrent(), menu);
  EXPECT_NE(menu->enterThread, std::this_thread::get_id());
  EXPECT_TRUE(menu->suspendedDuringEnter);

  // Must be set before the activation, or Enter could finish before the test looks.
  game->holdEnter = true;
  manager->ActivateState("game");
  ASSERT_TRUE(WaitFor([&] { return game->entering.load(); }));
  // The current camera already belongs to the new screen while GetCurrent still returns the old
  // one.
  EXPECT_EQ(g_CurrentCamera->camera.load(), game->GetScene()->GetCamera());
  ClearJournal();
  manager->Frame(nullptr, nullptr, 16);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"menu:draw", "menu:input", "menu:update"}));
  EXPECT_EQ(manager->GetCurrent(), menu);

  // A request made while the switch is pending is dropped without a log line.
  Testing::LogCapture log;
  manager->ActivateState("menu");
  EXPECT_TRUE(log.Lines().empty());

  game->holdEnter = false;
  ASSERT_TRUE(WaitFor([&] { return !manager->IsSwitchPending(); }));
  EXPECT_EQ(manager->GetCurrent(), game);
  auto j = Journal();
  // Only the last two entries count, since the frame above left three of its own. The new screen
  // is entered before the old one leaves.
  EXPECT_EQ(std::vector<std::string>(j.end() - 2, j.end()),
            (std::vector<std::string>{"game:enter", "menu:leave"}));
  EXPECT_TRUE(menu->suspendedDuringLeave);
  EXPECT_FALSE(menu->IsSuspended());
}

TEST_F(StateManagerTest, ASuspendedScreenDrawsNothing) {
  Screen* menu = Add("menu");
  int renders = 0;
  menu->GetScene()->AddSprite(std::make_unique<RenderCounter>(&renders), "counter");
  menu->SetSuspended(true);
  menu->Draw(16);
  EXPECT_EQ(renders, 0);
  menu->SetSuspended(false);
  menu->Draw(16);
  EXPECT_EQ(renders, 1);
}

TEST_F(StateManagerTest, ReactivatingTheCurrentScreenLeavesAndEntersIt) {
  Screen* menu = Add("menu");
  SwitchTo("menu");
  ClearJournal();
  SwitchTo("menu");
  // The reverse of a switch between two screens: here Leave comes first, as the same object is to
  // be entered again.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"menu:leave", "menu:enter"}));
  EXPECT_EQ(manager->GetCurrent(), menu);
  EXPECT_FALSE(menu->IsSuspended());
}

TEST_F(StateManagerTest, WhileTheCurrentScreenIsActivatedAgainItIsSuspended) {
  Screen* menu = Add("menu");
  int renders = 0, updates = 0;
  menu->GetScene()->AddSprite(std::make_unique<RenderCounter>(&renders, &updates), "counter");
  SwitchTo("menu");
  menu->holdEnter = true;
  manager->ActivateState("menu");
  ASSERT_TRUE(WaitFor([&] { return menu->entering.load(); }));
  EXPECT_TRUE(menu->suspendedDuringLeave);
  EXPECT_TRUE(menu->suspendedDuringEnter);
  // The main thread goes on with its frames; the defaults draw and update nothing meanwhile.
  ClearJournal();
  manager->Frame(nullptr, nullptr, 16);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"menu:draw", "menu:input", "menu:update"}));
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(updates, 0);
  menu->holdEnter = false;
  ASSERT_TRUE(WaitFor([&] { return !manager->IsSwitchPending(); }));
  EXPECT_FALSE(menu->IsSuspended());
  manager->Frame(nullptr, nullptr, 16);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(updates, 1);
}

TEST_F(StateManagerTest, EachFrameMovesTheCurrentScreensCameraOn) {
  // The glide follows this clock, not the 16 passed to Frame. After 250 ms the camera is halfway,
  // at 50 of 100; after 250 + 251 = 501 ms it has arrived and stays at 100.
  Testing::FakeClock clock(10000);
  Screen* menu = Add("menu");
  SwitchTo("menu");
  Camera* camera = menu->GetScene()->GetCamera();
  camera->MoveTo(100, 0, 1, true);
  camera->LookAt(100, 0, -1, true);
  clock.Advance(250);
  manager->Frame(nullptr, nullptr, 16);
  EXPECT_FLOAT_EQ(camera->eye.x, 50);
  EXPECT_FLOAT_EQ(camera->target.x, 50);
  clock.Advance(251);
  manager->Frame(nullptr, nullptr, 16);
  EXPECT_FLOAT_EQ(camera->eye.x, 100);
  EXPECT_FLOAT_EQ(camera->target.x, 100);
  EXPECT_FALSE(camera->IsGliding());
}

TEST_F(StateManagerTest, PendingEventIsCarriedOutAfterUpdateInTheSameFrame) {
  Screen* menu = Add("menu");
  Screen* game = Add("game");
  SwitchTo("menu");
  Testing::TestKernel kernel;
  menu->requestOnUpdate = std::make_unique<KernelEvent>(ActivateState);
  menu->requestOnUpdate->strings = {L"game"};
  manager->Frame(nullptr, &kernel, 16);
  EXPECT_EQ(menu->GetPendingEvent(), nullptr);
  // The frame only starts the switch; Enter runs on its own thread, so the new screen becomes
  // current later.
  ASSERT_TRUE(WaitFor([&] { return !manager->IsSwitchPending(); }));
  EXPECT_EQ(manager->GetCurrent(), game);
}

TEST_F(StateManagerTest, RegistrationActivationAndTeardown) {
  Testing::LogCapture log;
  Screen* first = Add("editor");
  Add("editor");  // a taken name: the second screen is not stored
  EXPECT_EQ(manager->GetState("editor"), first);
  manager->ActivateState("missing");
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{"(ERROR) Unable to find and activate state 'missing'.\r\n"});

  // No current screen: a frame draws nothing and does not fail.
  manager->Frame(nullptr, nullptr, 16);
  // This deletion is the rejected second "editor"; the first is still registered.
  EXPECT_EQ(Journal(), std::vector<std::string>{"editor:delete"});

  Add("b");
  Add("a");
  SwitchTo("b");
  ClearJournal();
  StateManager::DestroyInstance();
  manager = nullptr;
  // No Leave at shutdown; screens are deleted in name order.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a:delete", "b:delete", "editor:delete"}));
  EXPECT_EQ(g_StateManager, nullptr);
}

TEST_F(StateManagerTest, DestroyingDuringASwitchWaitsForTheEnter) {
  Screen* game = Add("game");
  game->holdEnter = true;
  manager->ActivateState("game");
  ASSERT_TRUE(WaitFor([&] { return game->entering.load(); }));
  // DestroyInstance blocks this thread until Enter returns, so the hold has to be lifted from
  // another one. The screen is still alive at that moment because its deletion waits for Enter.
  std::thread releaser = ReleaseEnterLater(game);
  StateManager::DestroyInstance();
  releaser.join();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"game:enter", "game:delete"}));
}

TEST_F(StateManagerTest, StoppingSwitchesFinishesTheOneInProgressAndDropsLaterRequests) {
  Add("menu");
  Screen* game = Add("game");
  SwitchTo("menu");
  game->holdEnter = true;
  manager->ActivateState("game");
  ASSERT_TRUE(WaitFor([&] { return game->entering.load(); }));
  std::thread releaser = ReleaseEnterLater(game);
  // Cleared while Enter is still held, so both entries of the finishing switch land in the empty
  // journal.
  ClearJournal();
  manager->StopSwitching();
  releaser.join();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"game:enter", "menu:leave"}));
  EXPECT_EQ(manager->GetCurrent(), game);
  EXPECT_FALSE(manager->IsSwitchPending());

  manager->ActivateState("menu");
  EXPECT_FALSE(manager->IsSwitchPending());
  // Gives a wrongly started switch time to show up before the state is checked again.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(manager->GetCurrent(), game);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"game:enter", "menu:leave"}));
}
