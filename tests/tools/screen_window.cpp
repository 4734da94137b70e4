// The game as it starts for a player, except that once the splash screen shows it goes on to
// the screen named on the command line, for the whole-program tests of screens no menu leads to.
//
// Usage: screen_window <screen>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/state/StateManager.h"
#include "frontend/LaunchOptions.h"
#include "frontend/Plonks.h"

namespace {

class ScreenWindow : public Plonks {
 public:
  explicit ScreenWindow(std::string screen) : Plonks(LaunchOptions{}), screen_(std::move(screen)) {}

 protected:
  void OnFrame() override {
    if (done_) return;
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    if (states->IsSwitchPending() || states->GetCurrent() != states->GetState("splash")) return;
    states->ActivateState(screen_);
    done_ = true;
  }

 private:
  std::string screen_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_window <screen>\n");
    return 2;
  }
  auto app = std::make_unique<ScreenWindow>(argv[1]);
  const bool ok = app->Run(LaunchOptions{}.Settings());
  app.reset();
  return ok ? 0 : 1;
}
