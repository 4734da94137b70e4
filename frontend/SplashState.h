#pragma once

#include "engine/state/StateBase.h"

namespace Ostrel {
class ImageComponent;
}

// The first screen ("splash"): the portal's logo fades in; "fire" or 5000 ms lead to the main
// menu, requested once.
class SplashState : public Ostrel::StateBase {
 public:
  static constexpr double kTimeoutMs = 5000.0;

  SplashState() = default;

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Update(double ms) override;

  Ostrel::ImageComponent* GetLogo() const { return logo_; }
  double GetElapsed() const { return elapsed_; }
  bool IsDone() const { return done_; }

 private:
  void RequestMainMenu();

  Ostrel::ImageComponent* logo_ = nullptr;
  double elapsed_ = 0.0;
  bool done_ = false;  // cleared when the screen is made, not by Enter
};
