#include "engine/render/TextureSprite.h"

#include <GL/gl.h>

#include "engine/render/SpriteManager.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"

namespace Ostrel {

TextureSprite::TextureSprite() = default;

TextureSprite::~TextureSprite() {
  // No callback may reach this sprite once its own parts start going.
  if (askedForCallback_) StopTextureCallbacks();
  ReleaseHeldTexture();
}

void TextureSprite::ReleaseHeldTexture() {
  if (texture_) TextureManager::ReleaseTexture(texture_);
  texture_ = nullptr;
}

void TextureSprite::SetSprite(const std::wstring& sheet, const std::wstring& sprite, TextureParams& params,
                              bool resize) {
  ReleaseHeldTexture();
  askedForCallback_ = true;
  texture_ = TextureManager::GetInstance()->RequestTexture(sheet, params, this);
  if (sprite.empty()) {
    def_.frameCount = 0;
    FrameWholeTexture();
  } else {
    def_ = SpriteManager::GetInstance()->GetSprite(texture_, sprite, sheet);
    def_.texture = texture_;
  }
  if (texture_ && resize)
    SetSize(static_cast<float>(def_.width) * scaleX, static_cast<float>(def_.height) * scaleY);
  ComputeUVs(def_);
}

void TextureSprite::SetTexture(TextureRecord* record, bool resize) {
  ReleaseHeldTexture();
  texture_ = record;
  if (texture_) TextureManager::AddReference(texture_);
  if (texture_ && resize) SetSize(static_cast<float>(texture_->width), static_cast<float>(texture_->height));
  FrameWholeTexture();
}

void TextureSprite::FrameWholeTexture() {
  def_.x = 0;
  def_.y = 0;
  def_.width = texture_ ? texture_->width : 1;
  def_.height = texture_ ? texture_->height : 1;
  def_.texture = texture_;
}

void TextureSprite::SetTiling(float u, float v) {
  if (!texture_) return;
  tilingU_ = u;
  tilingV_ = v;
  TextureManager::SetWrapMode(texture_, u != 1.0f, v != 1.0f);
  ComputeUVs(def_);
}

void TextureSprite::SetSpriteDef(const SpriteDef& def) {
  def_ = def;
  ComputeUVs(def_);
}

void TextureSprite::SetFlip(bool flip) {
  if (flip == flip_) return;
  flip_ = flip;
  ComputeUVs(def_);
}

void TextureSprite::ComputeUVs(const SpriteDef& d) {
  if (!texture_) return;
  const float w = static_cast<float>(texture_->width);
  const float h = static_cast<float>(texture_->height);
  const float left = static_cast<float>(d.x) / w;
  const float right = static_cast<float>(d.x + d.width) / w;
  const float bottom = 1.0f - static_cast<float>(d.y) / h - static_cast<float>(d.height) / h;
  const float top = (1.0f - static_cast<float>(d.y) / h) * tilingV_;
  // Mirrored, the tiling goes with the left edge of the picture, which is now on the right.
  // Multiplying the left coordinate instead would lose the tiling of a whole texture (it is 0).
  const float l = flip_ ? right * tilingU_ : left;
  const float r = flip_ ? left : right * tilingU_;
  const float uvs[8] = {l, bottom, r, bottom, l, top, r, top};
  for (int i = 0; i < 8; ++i) uvs_[i] = uvs[i];
}

void TextureSprite::Draw(double ms) {
  if (IsClear()) return;
  if (texture_) {
    glBindTexture(GL_TEXTURE_2D, texture_->glName);
    glTexCoordPointer(2, GL_FLOAT, 0, uvs_);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  } else {
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  ColorSprite::Draw(ms);
  if (texture_) {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
}

}  // namespace Ostrel
