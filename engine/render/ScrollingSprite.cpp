/*
 * Scrolls a texture without end by moving two tiles that take turns. SetTexture requests the
 * texture and makes the tiles, SetPosition lays them edge to edge and stores the base position,
 * and Update shifts each tile and wraps it relative to that base. Until SetTexture has run, the
 * other calls have no tiles to work on.
 */
#include "engine/render/ScrollingSprite.h"

#include "engine/render/TextureManager.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureSprite.h"

namespace Ostrel {

ScrollingSprite::ScrollingSprite() = default;

ScrollingSprite::~ScrollingSprite() {
  // The request handed out this object as a receiver, so the callbacks must end before it is gone.
  if (askedForCallback_) StopTextureCallbacks();
  tile1_.reset();
  tile2_.reset();
  if (texture_) TextureManager::ReleaseTexture(texture_);
  texture_ = nullptr;
}

void ScrollingSprite::SetTexture(const std::wstring& name) {
  if (name.empty()) return;
  if (texture_) TextureManager::ReleaseTexture(texture_);
  TextureParams params;
  params.mipmaps = false;
  params.filter = 1;
  askedForCallback_ = true;
  texture_ = TextureManager::GetInstance()->RequestTexture(name, params, this);
  tile1_ = std::make_unique<TextureSprite>();
  tile2_ = std::make_unique<TextureSprite>();
  for (TextureSprite* tile : {tile1_.get(), tile2_.get()}) {
    tile->SetTexture(texture_, true);
    // This anchor puts a tile's left and top edges at its position, so one width or height of
    // offset makes the two tiles touch.
    tile->SetAnchor(0, 0);
  }
  SetPosition(tile1_->x, tile1_->y, tile1_->z);
}

void ScrollingSprite::SetPosition(float px, float py, float pz) {
  stored_ = {px, py, pz};
  if (!tile1_ || !tile2_) return;
  tile1_->SetPosition({px, py, pz});
  const float w = tile1_->GetWidth();
  const float h = tile1_->GetHeight();
  // For kRight at x 0 with a width of 800, tile 2 starts at -800 and follows tile 1 in.
  switch (direction) {
    case kUp:
      tile2_->SetPosition({px, py - h, pz});
      break;
    case kDown:
      tile2_->SetPosition({px, py + h, pz});
      break;
    case kLeft:
      tile2_->SetPosition({px + w, py, pz});
      break;
    case kRight:
      tile2_->SetPosition({px - w, py, pz});
      break;
    default:
      break;
  }
}

void ScrollingSprite::SetSize(float width, float height) {
  if (!tile1_ || !tile2_) return;
  tile1_->SpriteBase::SetSize(width, height);
  tile2_->SpriteBase::SetSize(width, height);
  SetPosition(tile1_->x, tile1_->y, tile1_->z);
}

void ScrollingSprite::ResetTiles() {
  if (!tile1_) return;
  SetPosition(tile1_->x, tile1_->y, tile1_->z);
}

void ScrollingSprite::Update(double ms) {
  if (!tile1_ || !tile2_) return;
  tile1_->Update(ms);
  tile2_->Update(ms);
  // Checked after the tiles' own updates, so their effects run even when scrolling stands still;
  // it also keeps the division below from dividing by zero.
  if (speed == 0.0f) return;
  // 16 ms at speed 4 moves the tiles 4 units.
  const float d = static_cast<float>(ms / speed);
  const float sx = stored_.x;
  const float sy = stored_.y;
  for (TextureSprite* tile : {tile1_.get(), tile2_.get()}) {
    const float w = tile->GetWidth();
    const float h = tile->GetHeight();
    switch (direction) {
      case kUp:
        tile->y += d;
        if (sy + h <= tile->y) tile->y = sy - h;
        break;
      case kDown:
        tile->y -= d;
        if (tile->y <= sy - h) tile->y = sy + h;
        break;
      case kLeft:
        tile->x -= d;
        if (tile->x <= sx - w) tile->x = sx + w;
        break;
      case kRight:
        tile->x += d;
        // With a base of 0 and a width of 800, a tile that moves from 796 to 800 jumps to -800,
        // just as the other one arrives at 0.
        if (sx + w <= tile->x) tile->x = sx - w;
        break;
      default:
        break;
    }
  }
}

void ScrollingSprite::Draw(double ms) {
  if (!visible_) return;
  if (tile1_) tile1_->Render(ms);
  if (tile2_) tile2_->Render(ms);
}

}  // namespace Ostrel
