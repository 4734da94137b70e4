// The HUD (a plain form for now: time, score, ammunition, scaffolds, level name) and the level
// timer with its warnings.

#include <memory>
#include <string>

#include "engine/effects/SlideEffect.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/TextComponent.h"
#include "engine/ui/UIManager.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "game/SoundBank.h"

namespace {

std::unique_ptr<Ostrel::TextSprite> MakeText(const std::wstring& text, Ostrel::Vector3 at) {
  auto label = std::make_unique<Ostrel::TextSprite>();
  label->SetFont(L"PD_Font");
  label->SetText(text);
  label->SetPosition(at);
  return label;
}

Ostrel::SpriteBase* HudSprite(Ostrel::UIManager* ui, const char* frame) {
  Ostrel::ComponentBase* component = ui->FindComponent(frame);
  return component ? component->GetSprite() : nullptr;
}

}  // namespace

void GameState::CreateHud() {
  Ostrel::TextureParams params;
  auto timeframe = std::make_unique<Ostrel::ImageComponent>();
  timeframe->SetSprite(L"PD_HUD", L"ID_TIME_HUD", params, true);
  timeframe->SetPosition({0.0f, 384.0f - timeframe->GetHeight() / 2.0f, 0.0f});
  timeframe->SetVisible(false);
  timeframe->AddChild(MakeText(L"", {16.0f, 0.0f, 0.0f}), "timelabel");
  ui_->AddComponent(std::move(timeframe), "timeframe");

  auto hudframe = std::make_unique<Ostrel::ImageComponent>();
  hudframe->SetSprite(L"PD_HUD", L"ID_SCORE_HUD", params, true);
  hudframe->SetPosition({hudframe->GetWidth() / 2.0f - 470.0f, 384.0f - hudframe->GetHeight() / 2.0f, 0.0f});
  hudframe->SetVisible(false);
  std::unique_ptr<Ostrel::TextSprite> score = MakeText(L"0", {46.0f, 0.0f, -1.0f});
  score->SetAnchor(2, 1);
  hudframe->AddChild(std::move(score), "score");
  hudframe->AddChild(MakeText(L"00", {100.0f, 0.0f, -1.0f}), "ammo");
  auto scaffold = std::make_unique<Ostrel::TextureSprite>();
  scaffold->SetSprite(L"PD_HUD", L"ID_SCAFFOLD_BLANK", params, false);
  scaffold->SetSize(48.0f, 48.0f);
  scaffold->SetPosition({170.0f, 58.0f, 0.0f});
  scaffold->AddChild(MakeText(L"0", {0.0f, 0.0f, 0.0f}), "count");
  hudframe->AddChild(std::move(scaffold), "scaffold");
  ui_->AddComponent(std::move(hudframe), "hudframe");

  auto level = std::make_unique<Ostrel::TextComponent>();
  level->SetFont(L"PD_Font");
  level->SetAnchor(2, 1);
  level->SetText(LevelTitle(128));
  level->SetPosition({500.0f, 354.0f, -1.0f});
  ui_->AddComponent(std::move(level), "level");
}

void GameState::RefreshHud(double ms) {
  Ostrel::SpriteBase* frame = HudSprite(ui_.get(), "hudframe");
  if (player && frame) {
    if (!frame->IsVisible()) {
      frame->SetVisible(true);
      const Ostrel::Vector3 to = frame->GetPosition();
      frame->AddEffect(std::make_unique<Ostrel::SlideEffect>(
          frame, Ostrel::Vector3{to.x, frame->GetHeight() / 2.0f + 384.0f, 0.0f}, to, 250.0f, 1000.0f));
    }
    if (player->GetWeapon() != shownWeapon) shownWeapon = player->GetWeapon();
    if (player->GetAmmo() != shownAmmo) {
      shownAmmo = player->GetAmmo();
      if (auto* ammo = dynamic_cast<Ostrel::TextSprite*>(frame->FindChild("ammo"))) {
        ammo->SetText(shownAmmo >= 10 ? std::to_wstring(shownAmmo) : L"0" + std::to_wstring(shownAmmo));
      }
    }
    if (player->GetScore() != shownScore) {
      shownScore = player->GetScore();
      if (auto* score = dynamic_cast<Ostrel::TextSprite*>(frame->FindChild("score"))) {
        score->SetText(std::to_wstring(shownScore));
      }
    }
  }
  if (auto* level = HudSprite(ui_.get(), "level")) level->Update(ms);
}

void GameState::ShowScaffoldCount(int32_t count) {
  Ostrel::SpriteBase* frame = HudSprite(ui_.get(), "hudframe");
  Ostrel::SpriteBase* scaffold = frame ? frame->FindChild("scaffold") : nullptr;
  if (!scaffold) return;
  const Ostrel::Vector3 to =
      count >= 1 ? Ostrel::Vector3{170.0f, 0.0f, 0.0f} : Ostrel::Vector3{170.0f, 58.0f, 0.0f};
  scaffold->AddEffect(
      std::make_unique<Ostrel::SlideEffect>(scaffold, scaffold->GetPosition(), to, 250.0f, 10.0f));
  if (count >= 1) {
    if (auto* text = dynamic_cast<Ostrel::TextSprite*>(scaffold->FindChild("count")))
      text->SetText(std::to_wstring(count));
  }
}

void GameState::UpdateTimer(double ms) {
  timeLeft -= ms;
  if (timeLeft <= 0.0 && phase == GamePhase::Playing) {
    timeLeft = 0.0;
    OnGameOver();
    return;
  }
  Ostrel::SpriteBase* frame = HudSprite(ui_.get(), "timeframe");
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
  if (m == 0) {
    if (sec == 30 && phase == GamePhase::Playing) {
      ShowNotice("notif_hurry", 0.0f, 0.0f);
      if (lastShownSecond_ > 30) SoundBank::GetInstance()->Play(SOUND_FASTCLOCK, true);
    } else if (sec == 10 && lastShownSecond_ > 10) {
      if (phase == GamePhase::Playing) SoundBank::GetInstance()->Stop(SOUND_FASTCLOCK);
      tick = true;
    } else if (sec < 10 && lastShownSecond_ > sec) {
      tick = true;
    }
  }
  lastShownSecond_ = sec;
  if (frame) {
    if (auto* label = dynamic_cast<Ostrel::TextSprite*>(frame->FindChild("timelabel"))) {
      label->SetText(std::to_wstring(m) + L":" + std::to_wstring(sec / 10) + std::to_wstring(sec % 10));
    }
  }
  if (tick && phase == GamePhase::Playing) SoundBank::GetInstance()->Play(SOUND_ALARM, false);
}
