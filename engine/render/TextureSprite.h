#pragma once

#include <string>
#include <vector>

#include "engine/core/SpriteDef.h"
#include "engine/render/ColorSprite.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureReceiver.h"

namespace Ostrel {

struct TextureRecord;

// One frame of a sprite sheet, or a whole texture, optionally tiled or mirrored. Holds one
// reference to its texture while it has one. Until the texture is uploaded (or without one) it
// draws as a plain coloured rectangle.
class TextureSprite : public ColorSprite, public TextureReceiver {
 public:
  TextureSprite();
  ~TextureSprite() override;

  void Draw(double ms) override;
  void OnTextureLoaded() override {}

  // Requests the sheet's texture and shows the named frame of it (an empty name: the whole
  // texture). With resize, the sprite takes the frame's size times its scale. params may be
  // lowered by the texture manager.
  void SetSprite(const std::wstring& sheet, const std::wstring& sprite, TextureParams& params, bool resize);
  // Shows a texture the caller already has (one more reference is taken); with resize, the
  // sprite takes the texture's size. The texture coordinates stay as they were.
  void SetTexture(TextureRecord* record, bool resize);
  // Repeats the texture u times across and v times up (1: once, clamped to the edge). The wrap
  // mode belongs to the texture, so it changes for every sprite that shows it; it reaches GL on
  // the main thread. Meant for whole textures.
  void SetTiling(float u, float v);
  // Shows another definition of the same texture.
  void SetSpriteDef(const SpriteDef& def);
  // Mirrors the picture horizontally.
  void SetFlip(bool flip);
  // Texture coordinates for a frame; nothing without a texture.
  void ComputeUVs(const SpriteDef& def);

  SpriteDef GetSpriteDef() const { return def_; }
  TextureRecord* GetTexture() const { return texture_; }
  // Corners in the quad's order (u, v each).
  const float* GetUVs() const { return uvs_; }
  float GetTilingU() const { return tilingU_; }
  float GetTilingV() const { return tilingV_; }
  bool GetFlip() const { return flip_; }

 protected:
  void ReleaseHeldTexture();
  // Points the definition at the whole texture (1 x 1 without one); the rest of it stays.
  void FrameWholeTexture();

  // The quad in one piece with blending as it is.
  void DrawWhole(double ms);
  // Only the cells of the texture that hold alpha; unblended, the solid ones without blending.
  void DrawCells(bool unblended);
  // The runs of cells whose kind lies between low and high, in one vertex array.
  void DrawRuns(uint8_t low, uint8_t high);
  bool ShowsWholeTexture() const;
  bool OneColor() const;

  SpriteDef def_;
  TextureRecord* texture_ = nullptr;
  float uvs_[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  float tilingU_ = 1.0f;
  float tilingV_ = 1.0f;
  bool flip_ = false;
  bool askedForCallback_ = false;
  // DrawCells' arrays, kept between frames.
  std::vector<float> cellVertices_;
  std::vector<float> cellUVs_;
  std::vector<float> cellColors_;
};

}  // namespace Ostrel
