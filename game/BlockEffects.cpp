/*
 * Plays short animated sprites for blocks and explosions and floats fading score and text pop-ups
 * upwards. Load fetches the two sheets and fills sprites_, which Spawn needs; pop-ups do without
 * them and set their own font. Animations wander between active_ and pool_, while pop-ups stay in
 * their vectors and are restarted in place once finished. Time passes only through Update, and
 * Draw shows the result.
 */
#include "game/BlockEffects.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/effects/SlideEffect.h"
#include "engine/effects/TextScalingEffect.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/SpriteManager.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureParams.h"

namespace {

constexpr const wchar_t* kBlocksSheet = L"PD_BLOCKS_ANIMATED";
constexpr const wchar_t* kExplosionSheet = L"PD_EXPLOSION_ANIMATED";
constexpr const wchar_t* kPopupFont = L"PD_Font";

// The sprites of the kinds 0-5, in kind order.
constexpr const wchar_t* kBlockSprites[] = {
    L"ID_BLOCK_SMOKE_BROWN", L"ID_BLOCK_SMOKE_RED", L"ID_BLOCK_SMOKE_BLUE",
    L"ID_BLOCK_SMOKE_GREEN", L"ID_RED_LENSFLARE",   L"ID_BLUE_LENSFLARE",
};

constexpr const wchar_t* kExplosionSprite = L"ID_EXPLOSION";

constexpr float kPopupRise = 64.0f;       // units over the rise
constexpr float kPopupRiseMs = 750.0f;    // rise and growth
constexpr float kPopupStartScale = 0.5f;  // grows to full size
// Outlasts the 750 ms rise: when a pop-up reaches the top its alpha is still 0.25.
constexpr double kPopupFadeMs = 1000.0;   // alpha 1 to 0
constexpr Ostrel::Color kScoreColour = {1.0f, 1.0f, 0.0f, 1.0f};

// One sheet's texture, as every request of this class asks for it.
Ostrel::TextureRecord* RequestSheet(const wchar_t* sheet) {
  Ostrel::TextureParams params;
  params.mipmaps = false;
  params.filter = 1;
  return Ostrel::TextureManager::GetInstance()->RequestTexture(sheet, params, nullptr);
}

// Takes the pointer by reference and nulls it, so a second call does nothing.
void ReleaseSheet(Ostrel::TextureRecord*& texture) {
  if (texture) Ostrel::TextureManager::ReleaseTexture(texture);
  texture = nullptr;
}

}  // namespace

BlockEffects::BlockEffects() = default;

BlockEffects::~BlockEffects() { Unload(); }

void BlockEffects::Load() {
  // Loaded again without an Unload, the sheets are not held twice.
  ReleaseSheet(blocksTexture_);
  ReleaseSheet(explosionTexture_);
  Ostrel::SpriteManager* sprites = Ostrel::SpriteManager::GetInstance();

  blocksTexture_ = RequestSheet(kBlocksSheet);
  // The kind is the index into kBlockSprites, so the table and the kinds must keep the same order.
  for (int32_t kind = kSmokeBrown; kind <= kBlueLensFlare; ++kind)
    sprites_[kind] = sprites->GetSprite(blocksTexture_, kBlockSprites[kind], kBlocksSheet);

  explosionTexture_ = RequestSheet(kExplosionSheet);
  sprites_[kExplosion] = sprites->GetSprite(explosionTexture_, kExplosionSprite, kExplosionSheet);
  loaded_ = true;
}

// With sprites_ empty, Spawn shows nothing until the next Load. The spawn and score counts keep
// their values.
void BlockEffects::Unload() {
  ReleaseSheet(blocksTexture_);
  ReleaseSheet(explosionTexture_);
  active_.clear();
  pool_.clear();
  sprites_.clear();
  scorePopups_.clear();
  textPopups_.clear();
  loaded_ = false;
}

void BlockEffects::Spawn(int32_t kind, Ostrel::Vector3 position) {
  // Recorded even when the kind has no sprite and nothing is shown.
  lastKind_ = kind;
  ++spawnCount_;
  auto found = sprites_.find(kind);
  if (found == sprites_.end()) return;
  const Ostrel::SpriteDef& def = found->second;

  std::unique_ptr<Ostrel::AnimationSprite> sprite;
  // A pooled sprite still carries the texture, size and place of its last use, so these are set
  // anew below in both cases.
  if (pool_.empty()) {
    sprite = std::make_unique<Ostrel::AnimationSprite>();
  } else {
    sprite = std::move(pool_.front());
    pool_.erase(pool_.begin());
  }
  sprite->SetAnchor(0, 2);
  sprite->SetTexture(def.texture, false);
  sprite->SetSize(static_cast<float>(def.width), static_cast<float>(def.height));
  sprite->SetPosition(position);
  sprite->SetSpriteDef(def);
  sprite->Play(Ostrel::AnimationSprite::kOnceThenNext);
  active_.push_back(std::move(sprite));
}

// The pointer leads into the vector and holds only until the next push_back; null means that no
// pop-up is free.
BlockEffects::Popup* BlockEffects::FindFinished(std::vector<Popup>& popups) {
  auto found = std::find_if(popups.begin(), popups.end(), [](const Popup& p) { return p.IsFinished(); });
  return found == popups.end() ? nullptr : &*found;
}

BlockEffects::Popup& BlockEffects::NewPopup(std::vector<Popup>& popups) {
  Popup popup;
  popup.sprite = std::make_unique<Ostrel::TextSprite>();
  popup.sprite->SetFont(kPopupFont);
  popups.push_back(std::move(popup));
  return popups.back();
}

void BlockEffects::StartPopup(Popup& popup, const std::wstring& text, Ostrel::Vector3 position) {
  Ostrel::TextSprite* sprite = popup.sprite.get();
  // A pop-up shown again before its last rise ended (frame time ahead of the tick counter)
  // must not have two rises pulling at it.
  sprite->ClearEffects();
  popup.alpha = 1.0f;
  sprite->SetAlpha(1.0f);
  sprite->SetPosition(position);
  sprite->velocityX = 0.0f;
  sprite->velocityY = 0.0f;
  sprite->AddEffect(
      std::make_unique<Ostrel::TextScalingEffect>(sprite, kPopupRiseMs, 0.0f, kPopupStartScale, 1.0f));
  // A start at y = 100 ends at y = 164, in the same 750 ms as the growth from half to full size.
  const Ostrel::Vector3 top = {position.x, position.y + kPopupRise, position.z};
  sprite->AddEffect(std::make_unique<Ostrel::SlideEffect>(sprite, position, top, kPopupRiseMs, 0.0f));
  sprite->SetText(text);
}

void BlockEffects::ShowScore(int32_t points, Ostrel::Vector3 position) {
  lastScore_ = points;
  ++scoreCount_;
  Popup* popup = FindFinished(scorePopups_);
  if (!popup) {
    popup = &NewPopup(scorePopups_);
    // Score pop-ups share one colour, so it is set just once, when one is made.
    popup->sprite->SetColor(kScoreColour);
  }
  StartPopup(*popup, std::to_wstring(points), position);
}

void BlockEffects::ShowText(const std::wstring& text, Ostrel::Color colour, Ostrel::Vector3 position) {
  Popup* popup = FindFinished(textPopups_);
  if (!popup) popup = &NewPopup(textPopups_);
  StartPopup(*popup, text, position);
  // Set each time, because a reused pop-up still has the colour of its last text.
  popup->sprite->SetColor(colour);
}

void BlockEffects::Update(double ms) {
  for (auto& sprite : active_) {
    sprite->Update(ms);
    // The move leaves a null in active_; erasing it here would upset the running loop, so the
    // nulls go together afterwards.
    if (!sprite->IsPlaying()) pool_.push_back(std::move(sprite));
  }
  std::erase(active_, nullptr);

  // The share of the fade that falls in this frame: 20 ms take off 0.02.
  const float fade = static_cast<float>(ms / kPopupFadeMs);
  for (std::vector<Popup>* popups : {&scorePopups_, &textPopups_}) {
    for (Popup& popup : *popups) {
      popup.alpha -= fade;
      // Sets the alpha of the text and of the four corners of each glyph.
      popup.sprite->SetAlpha(popup.alpha);
      popup.sprite->Update(ms);
    }
  }
}

void BlockEffects::Draw(double ms) {
  // Pop-ups come after the animations, so they are drawn over them.
  for (auto& sprite : active_) sprite->Render(ms);
  for (Popup& popup : scorePopups_) popup.sprite->Render(ms);
  for (Popup& popup : textPopups_) popup.sprite->Render(ms);
}
