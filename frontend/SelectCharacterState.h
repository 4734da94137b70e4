#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/effects/DelegatedEffect.h"
#include "engine/state/StateBase.h"
#include "frontend/MenuPointerPick.h"
#include "game/BlockEffects.h"

namespace Ostrel {
class ImageComponent;
class Sound;
}  // namespace Ostrel
class FurnaceComponent;

// The eight characters in their furnaces. Pointing at one opens its door and calls its name;
// clicking one drops it out of a pipe onto the belt, which carries it off to the level selection.
class SelectCharacterState : public Ostrel::StateBase {
 public:
  using Effect = Ostrel::DelegatedEffect<SelectCharacterState>;
  static constexpr int32_t kBackIndex = 101;

  SelectCharacterState();
  ~SelectCharacterState() override;

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Update(double ms) override;
  void Draw(double ms) override;

  // The steps of a choice, each started when the slide before it ends.
  void DropPipe();
  void DropCharacter(Effect* finished = nullptr);
  void RideConveyor(Effect* finished = nullptr);
  void GotoSelectLevel(Effect* finished = nullptr);
  // Takes a dropped character back; OnUnchosen lets the furnaces react again.
  void UnchooseCharacter();
  void OnUnchosen(Effect* finished = nullptr);

  int32_t GetHoveredIndex() const { return pointer_.GetIndex(); }
  FurnaceComponent* GetHoveredComponent() const { return hovered_; }
  int32_t GetChoiceState() const { return choiceState_; }
  bool GetMayUnchoose() const { return mayUnchoose_ != 0; }
  double GetBlinkTimer() const { return blinkTimer_; }
  const std::vector<Ostrel::Sound*>& GetSounds() const { return sounds_; }
  BlockEffects& GetNamePopups() { return namePopups_; }

 private:
  // "back" key or back button: the main menu while browsing, else take the character back.
  void Back();
  void Blink();
  // Where the pipe hangs at the start of the screen, and its drop.
  static constexpr float kPipeHomeY = 440.0f;
  static constexpr float kPipeDrop = 256.0f;

  MenuPointerPick pointer_;
  MenuPointerPick::Hooks hooks_;
  FurnaceComponent* hovered_ = nullptr;
  int32_t choiceState_ = 0;
  double blinkTimer_ = 0.0;
  std::vector<Ostrel::Sound*> sounds_;
  BlockEffects namePopups_;
  uint8_t mayUnchoose_ = 0;
  // A "char" made inside an effect callback waits here until the UI list is no longer updating.
  std::unique_ptr<Ostrel::ImageComponent> pendingChar_;
};
