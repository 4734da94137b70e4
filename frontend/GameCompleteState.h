#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/state/StateBase.h"

namespace Ostrel {
class ImageComponent;
}

// The closing screen after the last level ("game_complete"): three stars, a title and a closing
// text, while five pipes rise and in turn puff smoke and throw a character into the air. "fire"
// leads to the main menu.
class GameCompleteState : public Ostrel::StateBase {
 public:
  static constexpr int kPipeCount = 5;
  static constexpr double kPuffInterval = 7000.0;

  GameCompleteState() = default;
  ~GameCompleteState() override;

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Update(double ms) override;
  void Draw(double ms) override;

  double GetPuffTimer(int pipe) const { return pipe >= 0 && pipe < kPipeCount ? puffTimers_[pipe] : 0.0; }
  int32_t GetNextCharacter() const { return nextCharacter_; }
  const std::vector<Ostrel::ImageComponent*>& GetCharacters() const { return characters_; }

 private:
  void Build();
  void Puff(int pipe);

  std::array<double, kPipeCount> puffTimers_{};
  // Owned by the UI list.
  std::vector<Ostrel::ImageComponent*> characters_;
  int32_t nextCharacter_ = 0;
};
