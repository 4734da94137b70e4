#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/SpriteBase.h"
#include "engine/render/TextureReceiver.h"

namespace Ostrel {

class TextureSprite;
struct TextureRecord;

// Two copies of one texture laid edge to edge that scroll endlessly in one direction on the
// frame time (menu and level backdrops). Its own position, size and update take no part: the
// tiles are placed from the position given to its SetPosition.
class ScrollingSprite : public SpriteBase, public TextureReceiver {
 public:
  static constexpr int32_t kUp = 0;
  static constexpr int32_t kDown = 1;
  static constexpr int32_t kLeft = 2;
  static constexpr int32_t kRight = 3;

  ScrollingSprite();
  ~ScrollingSprite() override;

  // Moves both tiles and wraps each one that has gone a tile's length past the stored position.
  void Update(double ms) override;
  // Renders both tiles while this sprite is visible.
  void Draw(double ms) override;
  // Places tile 1 at the position and tile 2 edge to edge on the side the scroll comes from.
  virtual void SetPosition(float x, float y, float z);
  // Sizes both tiles and places them again; this sprite's own size stays 1 x 1.
  virtual void SetSize(float width, float height);
  // The tiles took their size from the record when the texture was requested. Sizing them
  // again here would undo a SetSize made before the upload, which runs on the main thread while
  // the worker may still be laying the sprite out.
  void OnTextureLoaded() override {}

  // Requests the texture and makes the two tiles (left and top edges at their positions); comes
  // before SetPosition. Nothing for an empty name.
  void SetTexture(const std::wstring& name);
  // Places the tiles again from tile 1's position (after a change of direction).
  void ResetTiles();

  TextureSprite* GetTile1() const { return tile1_.get(); }
  TextureSprite* GetTile2() const { return tile2_.get(); }
  TextureRecord* GetTexture() const { return texture_; }
  Vector3 GetStoredPosition() const { return stored_; }

  // Set directly by their users. Speed is milliseconds per unit of travel (larger is slower);
  // at 0 the tiles stand still.
  int32_t direction = kRight;
  float speed = 0.0f;

 private:
  std::unique_ptr<TextureSprite> tile1_;
  std::unique_ptr<TextureSprite> tile2_;
  TextureRecord* texture_ = nullptr;
  Vector3 stored_;
  bool askedForCallback_ = false;
};

}  // namespace Ostrel
