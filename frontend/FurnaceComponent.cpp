/*
 * Builds furnace buttons and plays their door animation and sounds as the pointer comes, goes and
 * clicks. Opening is guarded by IsPlaying while closing is not, so a pointer that leaves half-way
 * still shuts the door, and one that returns during the closing neither reopens it nor makes a
 * sound.
 */
#include "frontend/FurnaceComponent.h"

#include "engine/render/TextureSprite.h"
#include "game/SoundBank.h"
#include "game/SoundId.h"

// The caller owns the result and must still place it; the icon is a child, so it moves along.
std::unique_ptr<FurnaceComponent> FurnaceComponent::Make(Ostrel::TextureParams params, float size,
                                                         const wchar_t* icon, float iconSize, float iconZ) {
  auto furnace = std::make_unique<FurnaceComponent>();
  furnace->SetSprite(L"PD_OP_C_Furnace", L"ID_FURNACE", params, false);
  furnace->SetSize(size, size);
  auto picture = std::make_unique<Ostrel::TextureSprite>();
  picture->SetSprite(L"PD_OP_S_ICONS", icon, params, false);
  picture->SetSize(iconSize, iconSize);
  picture->SetPosition({0.0f, 0.0f, iconZ});
  furnace->AddChild(std::move(picture), "icon");
  return furnace;
}

void FurnaceComponent::AddArm(Ostrel::SpriteBase& furnace, Ostrel::TextureParams params) {
  auto arm = std::make_unique<Ostrel::TextureSprite>();
  arm->SetSprite(L"PD_OP_C_FurnaceArm", L"", params, true);
  arm->SetPosition({0.0f, -300.0f, -2.0f});
  arm->rotation = 90.0f;
  furnace.AddChild(std::move(arm), "");
}

void FurnaceComponent::OnHoverEnter(Ostrel::InputManager*) {
  if (IsPlaying()) return;
  SetFrame(0);
  Play(kOnceThenNext);
  SoundBank::GetInstance()->Play(SOUND_MENU_SELECT, false);
}

void FurnaceComponent::OnHoverLeave(Ostrel::InputManager*) {
  // With 8 frames the run back starts at frame 7, even if the door had not opened fully.
  Play(kPingPongOnceThenNext);
  // Without a sheet there is no last frame to start from.
  if (def_.frameCount > 0) SetFrame(static_cast<int16_t>(def_.frameCount - 1));
}

void FurnaceComponent::OnClick(Ostrel::InputManager*) {
  SoundBank::GetInstance()->Play(SOUND_MENU_DESELECT, false);
}
