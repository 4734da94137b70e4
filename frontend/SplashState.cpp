/*
 * Puts up the logo and waits for "fire" or the time limit, whichever comes first. Both HandleInput
 * and Update end in RequestMainMenu, where done_ lets a single event through.
 */
#include "frontend/SplashState.h"

#include <memory>

#include "engine/core/KernelEvent.h"
#include "engine/effects/FadeEffect.h"
#include "engine/input/InputManager.h"
#include "engine/render/TextureParams.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/UIManager.h"

void SplashState::Enter() {
  auto logo = std::make_unique<Ostrel::ImageComponent>();
  Ostrel::TextureParams params;
  params.mipmaps = false;
  params.filter = 1;
  logo->SetSprite(L"ZEPT", L"", params, false);
  // Invisible from now on; fades in after 500 ms.
  logo->AddEffect(std::make_unique<Ostrel::FadeEffect>(logo.get(), 1000.0f, 500.0f, 0.0f, 1.0f));
  logo->SetSize(1600.0f, 900.0f);
  logo->SetPosition({0.0f, 0.0f, 0.0f});
  // ui_ owns the logo from here; logo_ only points to it, so Leave nulls it after the clear.
  logo_ = ui_->AddComponent(std::move(logo), "splash");
  elapsed_ = 0.0;
}

void SplashState::Leave() {
  ui_->Clear();
  logo_ = nullptr;
}

void SplashState::HandleInput(Ostrel::InputManager* input) {
  if (input && input->IsKeyPressed("fire")) RequestMainMenu();
}

void SplashState::Update(double ms) {
  StateBase::Update(ms);
  elapsed_ += ms;
  if (elapsed_ >= kTimeoutMs) RequestMainMenu();
}

void SplashState::RequestMainMenu() {
  // Update gets here each frame once the time is up, so without done_ it would request the menu
  // again and again.
  if (done_) return;
  done_ = true;
  auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
  event->strings.push_back(L"mainmenu");
  SetPendingEvent(std::move(event));
}
