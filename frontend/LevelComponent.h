#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/AnimationSprite.h"
#include "engine/ui/ComponentBase.h"

namespace Ostrel {
class ColorSprite;
class TextSprite;
class TextureSprite;
}  // namespace Ostrel

// One level button: the display frame with a backing, a screenshot thumbnail, a lock, up to three
// stars and a caption. The children belong to the frame's sprite tree.
class LevelComponent : public Ostrel::ComponentBase, public Ostrel::AnimationSprite {
 public:
  // Thumbnail cells of the screenshot sheet, in texels; ten a row.
  static constexpr int32_t kThumbWidth = 190;
  static constexpr int32_t kThumbHeight = 143;
  static constexpr int32_t kThumbsPerRow = 10;

  LevelComponent();
  ~LevelComponent() override = default;

  Ostrel::SpriteBase* GetSprite() override { return this; }
  // The frame tinted yellow.
  void OnHoverEnter(Ostrel::InputManager* input) override;
  // The frame white again.
  void OnHoverLeave(Ostrel::InputManager* input) override;
  void OnClick(Ostrel::InputManager*) override {}

  // Shows that cell of the screenshot sheet (cell n - 1 for level n); a negative cell is ignored.
  void SetThumbnail(int32_t cell);
  // Stars below n visible, the others hidden.
  void SetStars(int32_t n);
  // Dark blue backing, lock shown, thumbnail hidden.
  void SetLocked();
  // Black backing, lock hidden, thumbnail shown.
  void SetUnlocked();
  bool IsUnlocked() const { return unlocked_; }

  Ostrel::ColorSprite* GetBacking() const { return bg_; }
  Ostrel::TextureSprite* GetLock() const { return lock_; }
  Ostrel::TextureSprite* GetThumbnail() const { return thumb_; }
  // The caption; the screen sets its text and colour.
  Ostrel::TextSprite* GetLabel() const { return label_; }
  const std::vector<Ostrel::TextureSprite*>& GetStars() const { return stars_; }

 private:
  Ostrel::ColorSprite* bg_ = nullptr;
  Ostrel::TextureSprite* lock_ = nullptr;
  Ostrel::TextureSprite* thumb_ = nullptr;
  Ostrel::TextSprite* label_ = nullptr;
  std::vector<Ostrel::TextureSprite*> stars_;
  bool unlocked_ = false;
};
