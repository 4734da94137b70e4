#pragma once

#include "engine/render/Color.h"
#include "engine/render/SpriteBase.h"

namespace Ostrel {

// A rectangle with one colour per corner.
class ColorSprite : public SpriteBase {
 public:
  ColorSprite() = default;
  ~ColorSprite() override = default;

  void Draw(double ms) override;

  void SetColor(Color color);
  void SetTopLeftColor(Color color) { colors_[2] = color; }
  void SetTopRightColor(Color color) { colors_[3] = color; }
  void SetBottomLeftColor(Color color) { colors_[0] = color; }
  void SetBottomRightColor(Color color) { colors_[1] = color; }
  // The alpha of all four corners; the colours stay.
  void SetAlpha(float alpha);

  // Corners in the quad's order: bottom-left, bottom-right, top-left, top-right.
  const Color* GetColors() const { return colors_; }
  Color GetColor(int corner) const { return colors_[corner]; }
  // All four corners fully transparent: drawn with source-alpha blending the quad changes no
  // pixel, so Draw sends nothing.
  bool IsClear() const {
    return colors_[0].a <= 0.0f && colors_[1].a <= 0.0f && colors_[2].a <= 0.0f && colors_[3].a <= 0.0f;
  }

 protected:
  Color colors_[4];
};

}  // namespace Ostrel
