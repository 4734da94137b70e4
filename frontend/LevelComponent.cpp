/*
 * Builds a level button as a tree of sprites and switches its look. The constructor creates the
 * children once, hands them to the frame and keeps plain pointers to them; the setters then change
 * colour, visibility or texture cell through those pointers. A child that could not be created
 * leaves a null pointer or a shorter star list, which the setters allow for.
 */
#include "frontend/LevelComponent.h"

#include <memory>
#include <new>

#include "engine/render/ColorSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureSprite.h"

namespace {

constexpr int kStarCount = 3;

// Gives an empty pointer instead of throwing when the object's memory cannot be had, so the
// constructor can leave that child out and go on.
template <typename T>
std::unique_ptr<T> Make() {
  return std::unique_ptr<T>(new (std::nothrow) T());
}

}  // namespace

LevelComponent::LevelComponent() {
  Ostrel::TextureParams params{false, 1};
  SetSprite(L"PD_OP_L_DISPLAY", L"", params, true);

  if (auto bg = Make<Ostrel::ColorSprite>()) {
    bg->SetSize(200.0f, 165.0f);
    bg->SetPosition({0.0f, 26.0f, -5.0f});
    bg->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
    bg_ = AddChild(std::move(bg), "bg");
  }
  if (auto thumb = Make<Ostrel::TextureSprite>()) {
    Ostrel::TextureParams thumbParams{false, 1};
    // The sprite takes its own reference; the one the request took goes back at once.
    Ostrel::TextureRecord* record = Ostrel::TextureManager::GetInstance()->RequestTexture(
        L"PD_Level_Screenshots01", thumbParams, nullptr);
    thumb->SetTexture(record, false);
    if (record) Ostrel::TextureManager::ReleaseTexture(record);
    thumb->SetSize(static_cast<float>(kThumbWidth), static_cast<float>(kThumbHeight));
    thumb->SetPosition({0.0f, 33.0f, -5.0f});
    thumb_ = AddChild(std::move(thumb), "thumb");
  }
  if (auto lock = Make<Ostrel::TextureSprite>()) {
    Ostrel::TextureParams lockParams{false, 1};
    lock->SetSprite(L"PD_OP_L_LOCK", L"", lockParams, false);
    lock->SetSize(100.0f, 100.0f);
    lock->SetPosition({0.0f, 30.0f, -3.0f});
    lock->SetAlpha(0.7f);
    lock->SetVisible(false);
    lock_ = AddChild(std::move(lock), "lock");
  }
  for (int i = 0; i < kStarCount; ++i) {
    auto star = Make<Ostrel::TextureSprite>();
    if (!star) continue;
    Ostrel::TextureParams starParams{false, 1};
    star->SetSprite(L"PD_STAR", L"", starParams, false);
    star->SetSize(32.0f, 32.0f);
    // The stars stand side by side at x -40, 0 and 40.
    star->SetPosition({static_cast<float>(i * 40 - 40), -50.0f, 5.0f});
    star->SetVisible(false);
    // A star in front of the frame must not take the pointer from the button.
    star->hitTestable = false;
    if (auto* held = AddChild(std::move(star), "")) stars_.push_back(held);
  }
  if (auto label = Make<Ostrel::TextSprite>()) {
    label->SetFont(L"PD_Font");
    label->SetPosition({0.0f, 30.0f, -3.0f});
    label->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    label_ = AddChild(std::move(label), "label");
  }
}

void LevelComponent::OnHoverEnter(Ostrel::InputManager*) { SetColor({1.0f, 1.0f, 0.0f, 1.0f}); }

void LevelComponent::OnHoverLeave(Ostrel::InputManager*) { SetColor({1.0f, 1.0f, 1.0f, 1.0f}); }

void LevelComponent::SetThumbnail(int32_t cell) {
  if (!thumb_ || cell < 0) return;
  // Starts from the current definition so that fields not set below keep their values. Cell 23,
  // for example, is column 3 of row 2, which gives x 570 and y 286.
  Ostrel::SpriteDef def = thumb_->GetSpriteDef();
  def.x = (cell % kThumbsPerRow) * kThumbWidth;
  def.y = (cell / kThumbsPerRow) * kThumbHeight;
  def.width = kThumbWidth;
  def.height = kThumbHeight;
  def.texture = thumb_->GetTexture();
  thumb_->SetSpriteDef(def);
}

// With n = 2 the first two stars show; zero or less hides them all, and a number above the count
// shows them all.
void LevelComponent::SetStars(int32_t n) {
  for (size_t i = 0; i < stars_.size(); ++i) stars_[i]->SetVisible(static_cast<int32_t>(i) < n);
}

void LevelComponent::SetLocked() {
  if (bg_) bg_->SetColor({25.0f / 255.0f, 25.0f / 255.0f, 112.0f / 255.0f, 1.0f});
  if (lock_) lock_->SetVisible(true);
  if (thumb_) thumb_->SetVisible(false);
  // IsUnlocked is also false on a new button, until SetUnlocked has run.
  unlocked_ = false;
}

void LevelComponent::SetUnlocked() {
  if (bg_) bg_->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
  if (lock_) lock_->SetVisible(false);
  if (thumb_) thumb_->SetVisible(true);
  unlocked_ = true;
}
