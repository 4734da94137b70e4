/*
 * Keeps one shared backdrop alive across menu screens. GetInstance makes an empty holder, Build
 * fills it, and a screen then calls Update and Render for each frame. Until Build has run the
 * members are null, and both calls simply skip them.
 */
#include "frontend/MenuBackground.h"

#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureSprite.h"

MenuBackground* g_MenuBackground = nullptr;

MenuBackground::MenuBackground() = default;

MenuBackground::~MenuBackground() {
  // Deleted in member order.
  backdrop_.reset();
  layer1_.reset();
  layer2_.reset();
  steam_.reset();
}

MenuBackground* MenuBackground::GetInstance() {
  if (!g_MenuBackground) g_MenuBackground = new MenuBackground();  // freed by DestroyInstance
  return g_MenuBackground;
}

void MenuBackground::DestroyInstance() {
  // Deleting null does nothing, so this may run twice or before any GetInstance. Clearing the
  // pointer matters: a later GetInstance then makes a fresh holder, which is empty again and needs
  // its own Build.
  delete g_MenuBackground;
  g_MenuBackground = nullptr;
}

void MenuBackground::Build() {
  Ostrel::TextureParams params;
  params.mipmaps = false;
  params.filter = 1;

  backdrop_ = std::make_unique<Ostrel::TextureSprite>();
  backdrop_->SetSprite(L"PD_OP_C_BK", L"", params, false);
  backdrop_->SetSize(1048.0f, 1400.0f);
  backdrop_->SetPosition({0.0f, 0.0f, 0.0f});

  layer1_ = std::make_unique<Ostrel::ScrollingSprite>();
  layer1_->SetTexture(L"PD_OP_C_BK_PARALLAX_L1");
  layer1_->SetSize(1024.0f, 1024.0f);
  layer1_->SetPosition(-512.0f, 512.0f, 0.0f);
  layer1_->direction = Ostrel::ScrollingSprite::kLeft;
  layer1_->ResetTiles();
  layer1_->speed = 8.0f;

  layer2_ = std::make_unique<Ostrel::ScrollingSprite>();
  layer2_->SetTexture(L"PD_OP_C_BK_PARALLAX_L2");
  layer2_->SetSize(1024.0f, 1024.0f);
  layer2_->SetPosition(-512.0f, 512.0f, 2.0f);
  layer2_->direction = Ostrel::ScrollingSprite::kUp;
  layer2_->ResetTiles();
  layer2_->speed = 16.0f;

  steam_ = std::make_unique<Ostrel::ParticleSprite>();
  // With no system the sprite is still kept and positioned, only without an effect loaded.
  if (Ostrel::ParticleSystem* system = steam_->GetSystem()) {
    system->Load(L"menu_steam");
    system->Start();
  }
  steam_->SetPosition({0.0f, -486.0f, 4.0f});
}

void MenuBackground::Render(double ms) {
  if (backdrop_) backdrop_->Render(ms);
  if (layer1_) layer1_->Render(ms);
  if (layer2_) layer2_->Render(ms);
  if (steam_) steam_->Render(ms);
}

void MenuBackground::Update(double ms) {
  // The backdrop gets no call because it is a still picture; only these three change with time.
  if (layer1_) layer1_->Update(ms);
  if (layer2_) layer2_->Update(ms);
  if (steam_) steam_->Update(ms);
}
