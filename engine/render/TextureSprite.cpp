/*
 * Draws one textured quad, or only the parts of it that hold alpha. The setters swap the held
 * texture reference, the frame and the texture coordinates; Draw then chooses between skipping the
 * quad, drawing it whole with or without blending, and drawing runs of the texture's alpha cells.
 * The cell path relies on the whole texture being shown once in a single colour, which Draw checks
 * first. Blending that is switched off on the way is switched on again before Draw returns.
 */
#include "engine/render/TextureSprite.h"

#include <GL/gl.h>

#include <algorithm>

#include "engine/render/RenderCaps.h"
#include "engine/render/SpriteManager.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"

namespace Ostrel {
namespace {

// True when the quad, under the current matrices, lies wholly beyond one edge of the view.
bool OutsideView(const float* quad) {
  // GL returns matrices column by column, so mv[0], mv[4] and mv[12] together make the x row. The
  // z terms are left out because the quad lies at z 0.
  GLfloat mv[16];
  GLfloat pr[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  glGetFloatv(GL_PROJECTION_MATRIX, pr);
  int left = 0, right = 0, below = 0, above = 0;
  for (int i = 0; i < 4; ++i) {
    const float x = quad[2 * i];
    const float y = quad[2 * i + 1];
    const float ex = mv[0] * x + mv[4] * y + mv[12];
    const float ey = mv[1] * x + mv[5] * y + mv[13];
    const float ez = mv[2] * x + mv[6] * y + mv[14];
    const float ew = mv[3] * x + mv[7] * y + mv[15];
    const float cx = pr[0] * ex + pr[4] * ey + pr[8] * ez + pr[12] * ew;
    const float cy = pr[1] * ex + pr[5] * ey + pr[9] * ez + pr[13] * ew;
    const float cw = pr[3] * ex + pr[7] * ey + pr[11] * ez + pr[15] * ew;
    if (cw <= 0.0f) return false;  // at or behind the eye: GL clips it
    // A corner is beyond an edge when its clip coordinate passes cw: with cw 2, a cx of -3 counts
    // as left. No division is needed, as cw is positive here.
    left += cx < -cw;
    right += cx > cw;
    below += cy < -cw;
    above += cy > cw;
  }
  // All four corners must be beyond the same edge. A quad larger than the view has corners on
  // different sides and is kept.
  return left == 4 || right == 4 || below == 4 || above == 4;
}

// Where texel boundary t (0 to size) of a texture lies between the quad edges a and b, whose
// texture coordinates are ta and tb; the edges themselves come out exactly.
float Between(int32_t t, int32_t size, float a, float b, float ta, float tb) {
  // Texel 64 of 256 between a 100 and b 300 gives 150 for coordinates 0 to 1, and 250 for the
  // mirrored 1 to 0. ta and tb must differ, which ShowsWholeTexture ensures for DrawRuns.
  const float c = static_cast<float>(t) / static_cast<float>(size);
  if (c == ta) return a;
  if (c == tb) return b;
  return a + (c - ta) / (tb - ta) * (b - a);
}

}  // namespace

TextureSprite::TextureSprite() = default;

TextureSprite::~TextureSprite() {
  // No callback may reach this sprite once its own parts start going.
  if (askedForCallback_) StopTextureCallbacks();
  ReleaseHeldTexture();
}

void TextureSprite::ReleaseHeldTexture() {
  // Gives back the one reference this sprite holds; the pointer is cleared so that a second call
  // releases nothing.
  if (texture_) TextureManager::ReleaseTexture(texture_);
  texture_ = nullptr;
}

void TextureSprite::SetSprite(const std::wstring& sheet, const std::wstring& sprite, TextureParams& params,
                              bool resize) {
  ReleaseHeldTexture();
  // Set before the request, which may queue this sprite as a receiver; the destructor uses the
  // flag to decide whether to stop callbacks.
  askedForCallback_ = true;
  texture_ = TextureManager::GetInstance()->RequestTexture(sheet, params, this);
  if (sprite.empty()) {
    // FrameWholeTexture leaves the frame count alone, so the count of an earlier sheet is cleared
    // here.
    def_.frameCount = 0;
    FrameWholeTexture();
  } else {
    def_ = SpriteManager::GetInstance()->GetSprite(texture_, sprite, sheet);
    def_.texture = texture_;
  }
  // Needs the definition chosen above: a 64 x 32 frame at scales 2 and 1 becomes 128 x 32.
  if (texture_ && resize)
    SetSize(static_cast<float>(def_.width) * scaleX, static_cast<float>(def_.height) * scaleY);
  ComputeUVs(def_);
}

void TextureSprite::SetTexture(TextureRecord* record, bool resize) {
  ReleaseHeldTexture();
  texture_ = record;
  // The sprite takes its own reference, so the caller keeps its own and still has to release it.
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
  // Without a texture the factors are not stored, so tiling has to be set after the texture.
  if (!texture_) return;
  tilingU_ = u;
  tilingV_ = v;
  // Each axis repeats only when its factor is not 1: u 3 and v 1 repeat across and clamp upwards.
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
  // The definition's y counts down from the top while v counts up. In a 256 x 128 texture, a 64 x
  // 32 frame at (64, 32) gets u 0.25 to 0.5 and v 0.5 to 0.75.
  const float bottom = 1.0f - static_cast<float>(d.y) / h - static_cast<float>(d.height) / h;
  const float top = (1.0f - static_cast<float>(d.y) / h) * tilingV_;
  // Mirrored, the tiling goes with the left edge of the picture, which is now on the right.
  // Multiplying the left coordinate instead would lose the tiling of a whole texture (it is 0).
  const float l = flip_ ? right * tilingU_ : left;
  const float r = flip_ ? left : right * tilingU_;
  const float uvs[8] = {l, bottom, r, bottom, l, top, r, top};
  for (int i = 0; i < 8; ++i) uvs_[i] = uvs[i];
}

bool TextureSprite::ShowsWholeTexture() const {
  // Exact comparison works because ComputeUVs yields exactly 0 and 1 for an untiled whole texture.
  // Mirrored coordinates pass too; a tiling of 3 does not.
  const bool across = (uvs_[0] == 0.0f && uvs_[2] == 1.0f) || (uvs_[0] == 1.0f && uvs_[2] == 0.0f);
  return across && uvs_[4] == uvs_[0] && uvs_[6] == uvs_[2] && uvs_[1] == 0.0f && uvs_[3] == 0.0f &&
         uvs_[5] == 1.0f && uvs_[7] == 1.0f;
}

bool TextureSprite::OneColor() const {
  // DrawRuns paints every vertex with the first corner's colour, so a gradient has to keep to the
  // whole quad.
  for (int i = 1; i < 4; ++i)
    if (colors_[i].r != colors_[0].r || colors_[i].g != colors_[0].g || colors_[i].b != colors_[0].b ||
        colors_[i].a != colors_[0].a)
      return false;
  return true;
}

void TextureSprite::Draw(double ms) {
  if (IsClear()) return;
  if (!RenderCaps::Trims()) {
    DrawWhole(ms);
    return;
  }
  if (OutsideView(quad_)) return;
  const bool opaque = texture_ && texture_->alpha.opaque && colors_[0].a >= 1.0f && colors_[1].a >= 1.0f &&
                      colors_[2].a >= 1.0f && colors_[3].a >= 1.0f;
  if (opaque && glIsEnabled(GL_BLEND)) {
    // Blending a texel of alpha 1 gives the texel: the same picture, fewer reads.
    glDisable(GL_BLEND);
    DrawWhole(ms);
    glEnable(GL_BLEND);
    return;
  }
  // The cells describe the full-size image laid out once. Coarser mipmap levels mix neighbouring
  // cells, and a repeating texture filters its edges with texels from the opposite side, so both
  // are drawn whole.
  if (texture_ && texture_->glName != 0 && !texture_->mipmaps && !texture_->repeatS && !texture_->repeatT &&
      ShowsWholeTexture() && OneColor()) {
    const AlphaCells& cells = texture_->alpha;
    const bool unblended = colors_[0].a >= 1.0f && glIsEnabled(GL_BLEND);
    // With neither hidden cells to leave out nor solid ones to draw unblended, splitting the quad
    // would gain nothing.
    if (cells.HasHidden() || (unblended && cells.HasSolid())) {
      DrawCells(unblended);
      return;
    }
  }
  DrawWhole(ms);
}

void TextureSprite::DrawCells(bool unblended) {
  // Cells whose texels all have alpha 0 leave the picture as it is under source-alpha blending,
  // and those whose texels all have alpha 1 give their texels: only the runs of shown cells
  // along each row are drawn, two triangles a run, the solid ones apart without blending.
  if (unblended) {
    glDisable(GL_BLEND);
    // Each cell has one kind, so the two passes cover separate areas and their order does not
    // show.
    DrawRuns(AlphaCells::kSolid, AlphaCells::kSolid);
    glEnable(GL_BLEND);
    DrawRuns(AlphaCells::kShown, AlphaCells::kShown);
  } else {
    DrawRuns(AlphaCells::kShown, AlphaCells::kSolid);
  }
}

void TextureSprite::DrawRuns(uint8_t low, uint8_t high) {
  const AlphaCells& cells = texture_->alpha;
  const int32_t w = texture_->width;
  const int32_t h = texture_->height;
  const int32_t size = AlphaCells::kCellSize;
  // Only two opposite corners are read, so the quad is taken as an upright rectangle.
  const float left = quad_[0], bottom = quad_[1], right = quad_[6], top = quad_[7];
  const float uLeft = uvs_[0], uRight = uvs_[2], vBottom = uvs_[1], vTop = uvs_[5];
  // DrawCells may call this twice in one frame, so the last pass's vertices must go first.
  cellVertices_.clear();
  cellUVs_.clear();
  auto corner = [&](int32_t tx, int32_t ty) {
    // The position goes through Between, which carries any mirroring, while the texture coordinate
    // is simply the texel's own fraction.
    cellVertices_.push_back(Between(tx, w, left, right, uLeft, uRight));
    cellVertices_.push_back(Between(ty, h, bottom, top, vBottom, vTop));
    cellUVs_.push_back(static_cast<float>(tx) / static_cast<float>(w));
    cellUVs_.push_back(static_cast<float>(ty) / static_cast<float>(h));
  };
  auto taken = [&](int32_t column, int32_t row) {
    const uint8_t kind = cells.At(column, row);
    return kind >= low && kind <= high;
  };
  for (int32_t row = 0; row < cells.rows; ++row) {
    const int32_t y0 = row * size;
    // The last row and column may reach past the image and are cut at its edge.
    const int32_t y1 = std::min(h, y0 + size);
    // The loop head does not advance; the body steps over a cell not taken or past a whole run.
    // Taken columns 2, 3 and 4 make one run from 2 * size to 5 * size.
    for (int32_t column = 0; column < cells.columns;) {
      if (!taken(column, row)) {
        ++column;
        continue;
      }
      const int32_t first = column;
      while (column < cells.columns && taken(column, row)) ++column;
      const int32_t x0 = first * size;
      const int32_t x1 = std::min(w, column * size);
      corner(x0, y0);
      corner(x1, y0);
      corner(x0, y1);
      corner(x0, y1);
      corner(x1, y0);
      corner(x1, y1);
    }
  }
  if (cellVertices_.empty()) return;
  const size_t count = cellVertices_.size() / 2;
  // Four floats per vertex: one run has six vertices, so 24 colour floats.
  cellColors_.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    cellColors_[i * 4] = colors_[0].r;
    cellColors_[i * 4 + 1] = colors_[0].g;
    cellColors_[i * 4 + 2] = colors_[0].b;
    cellColors_[i * 4 + 3] = colors_[0].a;
  }
  glBindTexture(GL_TEXTURE_2D, texture_->glName);
  glVertexPointer(2, GL_FLOAT, 0, cellVertices_.data());
  glTexCoordPointer(2, GL_FLOAT, 0, cellUVs_.data());
  glColorPointer(4, GL_FLOAT, 0, cellColors_.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void TextureSprite::DrawWhole(double ms) {
  if (texture_) {
    // Before the upload glName is 0, which binds no texture, so the quad shows in its plain
    // colours.
    glBindTexture(GL_TEXTURE_2D, texture_->glName);
    glTexCoordPointer(2, GL_FLOAT, 0, uvs_);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  } else {
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  ColorSprite::Draw(ms);
  // Undone after the base class has drawn, so the texture and its coordinates do not carry over to
  // the next sprite.
  if (texture_) {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
}

}  // namespace Ostrel
