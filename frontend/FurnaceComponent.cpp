#include "frontend/FurnaceComponent.h"

#include "game/SoundBank.h"
#include "game/SoundId.h"

void FurnaceComponent::OnHoverEnter(Ostrel::InputManager*) {
  if (IsPlaying()) return;
  SetFrame(0);
  Play(kOnceThenNext);
  SoundBank::GetInstance()->Play(SOUND_MENU_SELECT, false);
}

void FurnaceComponent::OnHoverLeave(Ostrel::InputManager*) {
  Play(kPingPongOnceThenNext);
  // Without a sheet there is no last frame to start from.
  if (def_.frameCount > 0) SetFrame(static_cast<int16_t>(def_.frameCount - 1));
}

void FurnaceComponent::OnClick(Ostrel::InputManager*) {
  SoundBank::GetInstance()->Play(SOUND_MENU_DESELECT, false);
}
