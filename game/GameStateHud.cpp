// The HUD (time, portrait, score, weapon, ammunition, scaffolds, level name) and the level timer
// with its warnings.

#include <memory>
#include <string>

#include "engine/effects/ScaleEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/effects/TextScalingEffect.h"
#include "engine/effects/TypewriterEffect.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/TextComponent.h"
#include "engine/ui/UIManager.h"
#include "game/CharacterInfo.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "game/SoundBank.h"

namespace {

// Shared by ShowNumber and the weapon icon in RefreshHud, so a change to either value alters the
// pop of the ammunition, the score and the icon together.
constexpr float kPopScale = 1.5f;
constexpr float kPopMs = 250.0f;

// The caller owns the label and can still set anchor, colour or scale before handing it to a
// parent, as CreateHud does for the score and the scaffold count.
std::unique_ptr<Ostrel::TextSprite> MakeText(const std::wstring& text, Ostrel::Vector3 at) {
  auto label = std::make_unique<Ostrel::TextSprite>();
  label->SetFont(L"PD_Font");
  label->SetText(text);
  label->SetPosition(at);
  return label;
}

// Gives null when no component has that name, so every caller tests the result before using it.
Ostrel::SpriteBase* HudSprite(Ostrel::UIManager* ui, const char* frame) {
  Ostrel::ComponentBase* component = ui->FindComponent(frame);
  return component ? component->GetSprite() : nullptr;
}

// A changed number grows to 1.5 times its size and shrinks back.
void ShowNumber(Ostrel::TextSprite* text, const std::wstring& value) {
  if (!text) return;
  text->SetText(value);
  // Drops a pop still running from the previous change, so that two scalings never work on the
  // same text at once.
  text->ClearEffects();
  text->AddEffect(std::make_unique<Ostrel::TextScalingEffect>(text, kPopMs, 0.0f, kPopScale, 1.0f));
}

}  // namespace

// An empty result is the signal for RefreshHud to hide the icon; the other ids are looked up in
// the PD_PICKUPS_ANIMATED sheet.
std::wstring HudWeaponSprite(int32_t weapon) {
  switch (weapon) {
    case Player::kFart:
      return L"ID_P_FART";
    case Player::kRocket:
      return L"ID_P_ROCKET";
    case Player::kBomb:
      return L"ID_P_BOMB";
    case Player::kParabomb:
      return L"ID_P_PARABOMB";
    default:
      return L"";
  }
}

std::wstring AmmoText(int32_t ammo) {
  // At least two digits: 7 shows "07".
  return ammo >= 0 && ammo < 10 ? L"0" + std::to_wstring(ammo) : std::to_wstring(ammo);
}

// Part seconds are cut off, not rounded: 119999 ms shows "1:59". Tens and units of the seconds are
// written separately to keep the leading zero, so 65000 ms shows "1:05".
std::wstring TimeText(double ms) {
  const int32_t s = static_cast<int32_t>(ms / 1000.0);
  const int32_t sec = s % 60;
  return std::to_wstring(s / 60) + L":" + std::to_wstring(sec / 10) + std::to_wstring(sec % 10);
}

// Both frames start hidden and are revealed later, timeframe by UpdateTimer and hudframe by
// RefreshHud. Those methods, ShowTimeText and ShowScaffoldCount find the parts again by the names
// given here, so a renamed part must be renamed there too.
void GameState::CreateHud() {
  Ostrel::TextureParams params;
  auto timeframe = std::make_unique<Ostrel::ImageComponent>();
  timeframe->SetSprite(L"PD_HUD", L"ID_TIME_HUD", params, true);
  // Half the frame's height below y 384: a frame 64 high rests at 352. UpdateTimer reads this
  // position back as the end of its slide.
  timeframe->SetPosition({0.0f, 384.0f - timeframe->GetHeight() / 2.0f, 0.0f});
  timeframe->SetVisible(false);
  // The level's full time until the clock first runs.
  timeframe->AddChild(MakeText(TimeText(timeLeft), {16.0f, 0.0f, 0.0f}), "timelabel");
  ui_->AddComponent(std::move(timeframe), "timeframe");

  auto hudframe = std::make_unique<Ostrel::ImageComponent>();
  hudframe->SetSprite(L"PD_HUD", L"ID_SCORE_HUD", params, true);
  hudframe->SetPosition({hudframe->GetWidth() / 2.0f - 470.0f, 384.0f - hudframe->GetHeight() / 2.0f, 0.0f});
  hudframe->SetVisible(false);

  auto portrait = std::make_unique<Ostrel::TextureSprite>();
  portrait->SetSprite(CharacterAt(g_SelectedCharacter).sheet, L"ID_IDLE", params, false);
  portrait->SetSize(32.0f, 32.0f);
  portrait->SetPosition({-110.0f, 0.0f, -1.0f});
  hudframe->AddChild(std::move(portrait), "portrait");

  std::unique_ptr<Ostrel::TextSprite> score = MakeText(L"0", {46.0f, 0.0f, -1.0f});
  score->SetAnchor(2, 1);
  hudframe->AddChild(std::move(score), "score");

  auto weapon = std::make_unique<Ostrel::AnimationSprite>();
  weapon->SetSize(30.0f, 30.0f);
  weapon->SetPosition({63.0f, 0.0f, -1.0f});
  // Stays hidden until RefreshHud sees a weapon that differs from shownWeapon and has a sprite id.
  weapon->SetVisible(false);
  hudframe->AddChild(std::move(weapon), "weapon");

  hudframe->AddChild(MakeText(L"00", {100.0f, 0.0f, -1.0f}), "ammo");

  auto scaffold = std::make_unique<Ostrel::TextureSprite>();
  scaffold->SetSprite(L"PD_HUD", L"ID_SCAFFOLD_BLANK", params, false);
  scaffold->SetSize(48.0f, 48.0f);
  // The same resting place that ShowScaffoldCount uses for a count below 1; change both together.
  scaffold->SetPosition({170.0f, 58.0f, 0.0f});
  std::unique_ptr<Ostrel::TextSprite> count = MakeText(L"0", {0.0f, 0.0f, 0.0f});
  count->SetColor({169.0f / 255.0f, 169.0f / 255.0f, 169.0f / 255.0f, 1.0f});
  count->SetTextScale(0.75f);
  scaffold->AddChild(std::move(count), "count");
  hudframe->AddChild(std::move(scaffold), "scaffold");
  ui_->AddComponent(std::move(hudframe), "hudframe");

  auto level = std::make_unique<Ostrel::TextComponent>();
  level->SetFont(L"PD_Font");
  level->SetAnchor(2, 1);
  level->SetText(LevelTitle(128));
  level->SetPosition({500.0f, 354.0f, -1.0f});
  // The effect is given the raw pointer while level still owns the component; the move on the next
  // line leaves level empty.
  level->AddEffect(std::make_unique<Ostrel::TypewriterEffect>(level.get(), 500.0f, 1000.0f));
  ui_->AddComponent(std::move(level), "level");
}

// The UI list's own update moves every HUD sprite (children included) with the frame time, so
// the sprites are not updated a second time here.
void GameState::RefreshHud(double) {
  Ostrel::SpriteBase* frame = HudSprite(ui_.get(), "hudframe");
  if (!player || !frame) return;
  // The visible flag doubles as a latch: the slide is added on the first call that finds both
  // player and frame, and not again on later frames.
  if (!frame->IsVisible()) {
    frame->SetVisible(true);
    // Read before the slide is added, because the position set by CreateHud is the slide's target.
    // A frame 64 high travels from y 416 down to 352.
    const Ostrel::Vector3 to = frame->GetPosition();
    frame->AddEffect(std::make_unique<Ostrel::SlideEffect>(
        frame, Ostrel::Vector3{to.x, frame->GetHeight() / 2.0f + 384.0f, 0.0f}, to, 250.0f, 1000.0f));
  }
  // The shown... fields remember what is on screen. Without these comparisons the sprite would be
  // set again and its pop restarted on every frame.
  if (player->GetWeapon() != shownWeapon) {
    shownWeapon = player->GetWeapon();
    if (auto* weapon = dynamic_cast<Ostrel::AnimationSprite*>(frame->FindChild("weapon"))) {
      const std::wstring id = HudWeaponSprite(shownWeapon);
      // No weapon, or a value the player never holds: nothing shows.
      if (id.empty()) {
        weapon->SetVisible(false);
      } else {
        Ostrel::TextureParams params;
        weapon->SetSprite(L"PD_PICKUPS_ANIMATED", id, params, false);
        weapon->SetSize(30.0f, 30.0f);
        weapon->SetVisible(true);
        weapon->Play(Ostrel::AnimationSprite::kLoop);
        weapon->ClearEffects();
        weapon->AddEffect(
            std::make_unique<Ostrel::ScaleEffect>(weapon, kPopScale, kPopScale, 1.0f, 1.0f, kPopMs, 0.0f));
      }
    }
  }
  if (player->GetAmmo() != shownAmmo) {
    shownAmmo = player->GetAmmo();
    // A missing or differently typed child makes the cast null, which ShowNumber ignores.
    ShowNumber(dynamic_cast<Ostrel::TextSprite*>(frame->FindChild("ammo")), AmmoText(shownAmmo));
  }
  if (player->GetScore() != shownScore) {
    shownScore = player->GetScore();
    // Formatted without a bound: a score raised past 9999999 by its last gain shows all digits.
    ShowNumber(dynamic_cast<Ostrel::TextSprite*>(frame->FindChild("score")), std::to_wstring(shownScore));
  }
}

// A count of 1 or more brings the scaffold icon to y 0, and anything lower sends it back to y 58.
void GameState::ShowScaffoldCount(int32_t count) {
  Ostrel::SpriteBase* frame = HudSprite(ui_.get(), "hudframe");
  Ostrel::SpriteBase* scaffold = frame ? frame->FindChild("scaffold") : nullptr;
  if (!scaffold) return;
  const Ostrel::Vector3 to =
      count >= 1 ? Ostrel::Vector3{170.0f, 0.0f, 0.0f} : Ostrel::Vector3{170.0f, 58.0f, 0.0f};
  // Starts from wherever the icon is now, so a change that comes in the middle of a slide goes on
  // from there without a jump.
  scaffold->AddEffect(
      std::make_unique<Ostrel::SlideEffect>(scaffold, scaffold->GetPosition(), to, 250.0f, 10.0f));
  // At zero the old text is left alone: going from 1 to 0, the icon slides away still showing "1".
  if (count >= 1) {
    if (auto* text = dynamic_cast<Ostrel::TextSprite*>(scaffold->FindChild("count")))
      text->SetText(std::to_wstring(count));
  }
}

void GameState::ShowTimeText() {
  Ostrel::SpriteBase* frame = HudSprite(ui_.get(), "timeframe");
  auto* label = frame ? dynamic_cast<Ostrel::TextSprite*>(frame->FindChild("timelabel")) : nullptr;
  if (!label) return;
  // Runs every frame; the text changes once a second, and each SetText lays out every glyph anew.
  const std::wstring text = TimeText(timeLeft);
  if (label->GetText() != text) label->SetText(text);
}

void GameState::UpdateTimer(double ms) {
  timeLeft -= ms;
  // Only a level in play can run out of time. The return skips the warnings below for a level that
  // has just been lost.
  if (timeLeft <= 0.0 && phase == GamePhase::Playing) {
    timeLeft = 0.0;
    OnGameOver();
    return;
  }
  Ostrel::SpriteBase* frame = HudSprite(ui_.get(), "timeframe");
  // Works once, like the reveal in RefreshHud: after this the frame is visible and the branch is
  // skipped.
  if (frame && !frame->IsVisible()) {
    frame->SetVisible(true);
    const Ostrel::Vector3 to = frame->GetPosition();
    frame->AddEffect(std::make_unique<Ostrel::SlideEffect>(frame, Ostrel::Vector3{0.0f, 384.0f, 0.0f}, to,
                                                           250.0f, 100.0f));
  }

  const int32_t s = static_cast<int32_t>(timeLeft / 1000.0);
  const int32_t m = s / 60;
  const int32_t sec = s % 60;
  bool tick = false;
  // Warnings belong to the last minute only; without this test 1:30 would count as 30 seconds
  // left.
  if (m == 0) {
    if (sec == 30 && phase == GamePhase::Playing) {
      ShowNotice("notif_hurry", 0.0f, 0.0f);
      // sec stays at 30 for many frames, but lastShownSecond_ is above 30 only on the first of
      // them, so the loop is started once.
      if (lastShownSecond_ > 30) PlayLoopSound(SOUND_FASTCLOCK);
    } else if (sec == 10 && lastShownSecond_ > 10) {
      if (phase == GamePhase::Playing) SoundBank::GetInstance()->Stop(SOUND_FASTCLOCK);
      tick = true;
    } else if (sec < 10 && lastShownSecond_ > sec) {
      tick = true;
    }
  }
  // Must follow the comparisons above, which need the second of the previous call. It is kept up
  // to date in every phase, while the alarm sounds only in play.
  lastShownSecond_ = sec;
  ShowTimeText();
  if (tick && phase == GamePhase::Playing) SoundBank::GetInstance()->Play(SOUND_ALARM, false);
}
