#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/SpriteBase.h"
#include "engine/render/TextureReceiver.h"

namespace Ostrel {

class TextureSprite;
struct FontGlyph;
struct TextureRecord;

// A text drawn from a bitmap font: one small textured sprite per character, laid out with line
// feeds, word wrap at a width, in-line colour codes ("&" and one of B C G M R W Y b c g m r w y)
// and alignment by the sprite's anchor. Every layout builds the glyphs anew, so per-glyph changes
// (a gradient, glyphs hidden by a typewriter) are lost, while the alpha and colour are kept.
class TextSprite : public SpriteBase, public TextureReceiver {
 public:
  // One line of a text of several lines: glyphs [first, end) and their width in texels.
  struct Line {
    uint32_t first = 0;
    uint32_t end = 0;
    int32_t width = 0;
  };

  TextSprite();
  ~TextSprite() override;

  // Renders every visible glyph in text order while the sprite is visible.
  void Draw(double ms) override;
  // The anchor aligns the text: the sprite's anchor, then the text laid out again.
  virtual void SetAnchor(int32_t h, int32_t v);
  void OnTextureLoaded() override {}

  // Requests the font's texture; the glyph table comes from the font cache at the next layout.
  // Does not lay the text out again.
  void SetFont(const std::wstring& name);
  // Lays the text out; without a font texture, logs and keeps the old text.
  void SetText(const std::wstring& text);
  std::wstring GetText() const { return text_; }
  // Stores the scale and lays the current text out again.
  void SetTextScale(float scale);
  // -1 or less: no wrapping. Counts from the next layout.
  void SetWrapWidth(float width) {
    wrapWidth_ = width;
    layoutStale_ = true;
  }
  // Colour and alpha of every glyph (the alpha becomes the colour's).
  void SetColor(Color color);
  void SetAlpha(float alpha);
  // Top and bottom corner colours of every glyph, until the next layout.
  void SetGradient(Color top, Color bottom);

  std::wstring GetFontName() const { return fontName_; }
  TextureRecord* GetFontTexture() const { return fontTexture_; }
  float GetTextScale() const { return textScale_; }
  float GetWrapWidth() const { return wrapWidth_; }
  float GetAlpha() const { return alpha_; }
  Color GetColor() const { return color_; }
  size_t GetGlyphCount() const { return glyphs_.size(); }
  TextureSprite* GetGlyph(size_t index) const { return glyphs_[index].get(); }
  // Empty for a text of one line.
  const std::vector<Line>& GetLines() const { return lines_; }

 private:
  void LayoutText();
  // True while the glyphs stand as the last layout left them but for the scale, so that a new
  // scale may move and size them instead of laying the text out again.
  bool OnlyScaleChanged() const;
  // A glyph of the font texture in the current colour and alpha, advance texels wide.
  std::unique_ptr<TextureSprite> MakeGlyph(const FontGlyph& glyph, int32_t advance) const;
  void AlignGlyphs();
  // Places and sizes the glyphs at the text scale from their unscaled layout.
  void ScaleGlyphs();

  std::wstring fontName_;
  std::wstring text_;
  TextureRecord* fontTexture_ = nullptr;
  std::vector<std::unique_ptr<TextureSprite>> glyphs_;
  std::vector<Line> lines_;
  // Each glyph's aligned place and size before the text scale.
  struct GlyphBox {
    float x, y, z, width, height;
  };
  std::vector<GlyphBox> unscaled_;
  // What the last layout gave the sprite itself, to see an anchor or size set past this class.
  int32_t laidOutAnchorH_ = 0;
  int32_t laidOutAnchorV_ = 0;
  float laidOutWidth_ = 0.0f;
  float laidOutHeight_ = 0.0f;
  // Set by every change that a new scale alone would not show (font, wrap width).
  bool layoutStale_ = true;
  float textScale_ = 1.0f;
  float wrapWidth_ = -1.0f;
  float alpha_ = 1.0f;
  Color color_;
  bool askedForCallback_ = false;
};

}  // namespace Ostrel
