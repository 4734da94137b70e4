/*
 * Keeps one moving backdrop that outlives the menu screens: Build makes four sprites, which
 * callers then drive through Update and Render. Beside the drawing, it accounts for the texture
 * references that its picture and layers own. LetGo gives those references up and Hold takes them
 * back, both working from the list that Holds derives from the live sprites, while held_ records
 * which state applies. The destructor uses the same list to settle the count before the sprites
 * go.
 */
#include "frontend/MenuBackground.h"

#include <utility>

#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureSprite.h"

MenuBackground* g_MenuBackground = nullptr;

namespace {
constexpr const wchar_t* kBackdrop = L"PD_OP_C_BK";
constexpr const wchar_t* kLayer1 = L"PD_OP_C_BK_PARALLAX_L1";
constexpr const wchar_t* kLayer2 = L"PD_OP_C_BK_PARALLAX_L2";

Ostrel::TextureParams BackgroundParams() {
  Ostrel::TextureParams params;
  params.mipmaps = false;
  params.filter = 1;
  return params;
}
}  // namespace

MenuBackground::MenuBackground() = default;

// After LetGo the sprites still point at their records but own no references, so these are added
// back first; otherwise the sprites' own releases would go below what was taken. The explicit
// resets fix the order, since members would otherwise be destroyed in reverse, steam first.
MenuBackground::~MenuBackground() {
  // The sprites give back what they hold.
  if (!held_)
    for (const TextureHold& hold : Holds())
      for (int i = 0; i < hold.count; ++i) Ostrel::TextureManager::AddReference(hold.record);
  // Deleted in member order.
  backdrop_.reset();
  layer1_.reset();
  layer2_.reset();
  steam_.reset();
}

// The holder is empty until Build has run; Render and Update do nothing until then.
MenuBackground* MenuBackground::GetInstance() {
  if (!g_MenuBackground) g_MenuBackground = new MenuBackground();  // freed by DestroyInstance
  return g_MenuBackground;
}

void MenuBackground::DestroyInstance() {
  delete g_MenuBackground;
  g_MenuBackground = nullptr;
}

void MenuBackground::Build() {
  Ostrel::TextureParams params = BackgroundParams();

  backdrop_ = std::make_unique<Ostrel::TextureSprite>();
  backdrop_->SetSprite(kBackdrop, L"", params, false);
  backdrop_->SetSize(1048.0f, 1400.0f);
  backdrop_->SetPosition({0.0f, 0.0f, 0.0f});

  layer1_ = std::make_unique<Ostrel::ScrollingSprite>();
  layer1_->SetTexture(kLayer1);
  layer1_->SetSize(1024.0f, 1024.0f);
  layer1_->SetPosition(-512.0f, 512.0f, 0.0f);
  layer1_->direction = Ostrel::ScrollingSprite::kLeft;
  layer1_->ResetTiles();
  layer1_->speed = 8.0f;

  layer2_ = std::make_unique<Ostrel::ScrollingSprite>();
  layer2_->SetTexture(kLayer2);
  layer2_->SetSize(1024.0f, 1024.0f);
  layer2_->SetPosition(-512.0f, 512.0f, 2.0f);
  layer2_->direction = Ostrel::ScrollingSprite::kUp;
  layer2_->ResetTiles();
  layer2_->speed = 16.0f;

  steam_ = std::make_unique<Ostrel::ParticleSprite>();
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
  if (layer1_) layer1_->Update(ms);
  if (layer2_) layer2_->Update(ms);
  if (steam_) steam_->Update(ms);
}

std::vector<MenuBackground::TextureHold> MenuBackground::Holds() const {
  std::vector<TextureHold> holds;
  if (backdrop_ && backdrop_->GetTexture()) holds.push_back({backdrop_->GetTexture(), kBackdrop, 1});
  for (auto [layer, name] : {std::pair{layer1_.get(), kLayer1}, std::pair{layer2_.get(), kLayer2}}) {
    if (!layer || !layer->GetTexture()) continue;
    Ostrel::TextureRecord* record = layer->GetTexture();
    // The layer and each of its two tiles.
    int count = 1;
    // A tile counts only when it shares the layer's record: with both sharing it the count is 3,
    // with neither it is 1.
    for (Ostrel::TextureSprite* tile : {layer->GetTile1(), layer->GetTile2()})
      if (tile && tile->GetTexture() == record) ++count;
    holds.push_back({record, name, count});
  }
  return holds;
}

void MenuBackground::LetGo() {
  if (!held_) return;
  held_ = false;
  for (const TextureHold& hold : Holds())
    for (int i = 0; i < hold.count; ++i) Ostrel::TextureManager::ReleaseTexture(hold.record);
}

void MenuBackground::Hold() {
  if (held_) return;
  held_ = true;
  Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
  for (const TextureHold& hold : Holds()) {
    // The first reference by name loads a dropped texture again; it comes back to the same record.
    Ostrel::TextureParams params = BackgroundParams();
    // For a count of 3 this request takes one reference and the loop below adds the other two,
    // matching the three that LetGo released.
    textures->RequestTexture(hold.name, params, nullptr);
    for (int i = 1; i < hold.count; ++i) Ostrel::TextureManager::AddReference(hold.record);
  }
}
