#pragma once

#include <cstdint>

#include "engine/effects/DelegatedEffect.h"
#include "engine/state/StateBase.h"
#include "frontend/MenuPointerPick.h"

// The 48 levels as six pages of eight buttons with thumbnail, stars and lock, two furnaces to
// turn the page and one to go back, and the chosen character walking along the belt. An
// unlocked level becomes the current level and starts the game.
class SelectLevelState : public Ostrel::StateBase {
 public:
  using Effect = Ostrel::DelegatedEffect<SelectLevelState>;
  static constexpr int32_t kPages = 6;
  static constexpr int32_t kButtons = 8;

  SelectLevelState();
  ~SelectLevelState() override;

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Update(double ms) override;
  void Draw(double ms) override;

  // Fills the eight buttons for the current page.
  void BuildPage();
  // Restarts the character's walk when it has crossed the belt.
  void WalkCharacter(Effect* finished = nullptr);

  int32_t GetHoveredIndex() const { return pointer_.GetIndex(); }
  int32_t GetPage() const { return page_; }

 private:
  void Back();
  void StartWalk(Ostrel::SpriteBase* character);

  MenuPointerPick pointer_;
  MenuPointerPick::Hooks hooks_;
  int32_t page_ = 0;
};
