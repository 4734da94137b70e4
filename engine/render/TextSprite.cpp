/*
 * Turns a string into a row or block of textured glyph sprites cut from a font texture. A layout
 * makes one glyph per character, breaks lines, shifts them for the anchor, records the unscaled
 * boxes and finally applies the text scale. Changing only the scale can start from those boxes
 * instead of a new layout. The font has to be set before the text, because the layout needs both
 * its texture and its glyph table.
 */
#include "engine/render/TextSprite.h"

#include <algorithm>

#include "engine/core/SpriteDef.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureSprite.h"
#include "engine/util/Log.h"

namespace Ostrel {
namespace {

constexpr const char* kFontMissing = "Unable to set text on TextSprite. Font is missing!";

// The colour of an in-line code letter, or null for any other character.
const Color* CodeColor(uint32_t c) {
  // The table is static because callers get a pointer into it. Case matters: 'R' is full red, 'r'
  // a dark red.
  static const struct {
    uint32_t letter;
    Color color;
  } kCodes[] = {
      {'B', {0.0f, 0.0f, 1.0f, 1.0f}},
      {'C', {0.0f, 1.0f, 1.0f, 1.0f}},
      {'G', {0.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
      {'M', {1.0f, 0.0f, 1.0f, 1.0f}},
      {'R', {1.0f, 0.0f, 0.0f, 1.0f}},
      {'W', {1.0f, 1.0f, 1.0f, 1.0f}},
      {'Y', {1.0f, 1.0f, 0.0f, 1.0f}},
      {'b', {0.0f, 0.0f, 139.0f / 255.0f, 1.0f}},
      {'c', {0.0f, 139.0f / 255.0f, 139.0f / 255.0f, 1.0f}},
      {'g', {0.0f, 100.0f / 255.0f, 0.0f, 1.0f}},
      {'m', {139.0f / 255.0f, 0.0f, 139.0f / 255.0f, 1.0f}},
      {'r', {139.0f / 255.0f, 0.0f, 0.0f, 1.0f}},
      {'w', {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}},
      {'y', {1.0f, 165.0f / 255.0f, 0.0f, 1.0f}},
  };
  for (const auto& code : kCodes)
    if (code.letter == c) return &code.color;
  return nullptr;
}

}  // namespace

TextSprite::TextSprite() = default;

TextSprite::~TextSprite() {
  // Callbacks are stopped before anything is torn down, and the glyphs, which draw from the font
  // texture, go before the texture is released.
  if (askedForCallback_) StopTextureCallbacks();
  glyphs_.clear();
  if (fontTexture_) TextureManager::ReleaseTexture(fontTexture_);
  fontTexture_ = nullptr;
}

void TextSprite::SetFont(const std::wstring& name) {
  if (fontTexture_) TextureManager::ReleaseTexture(fontTexture_);
  TextureParams params;
  params.mipmaps = false;
  params.filter = 1;
  // Set before the request, which is handed this object as its receiver, so the destructor knows
  // it has callbacks to stop.
  askedForCallback_ = true;
  fontTexture_ = TextureManager::GetInstance()->RequestTexture(name, params, this);
  fontName_ = name;
  // Nothing is laid out here; the flag keeps SetTextScale from reusing boxes measured with the
  // previous font.
  layoutStale_ = true;
}

void TextSprite::SetText(const std::wstring& text) {
  // Without a font the text is not even stored, so it has to be set again once a font is there.
  if (!fontTexture_) {
    Log(1, "%s", kFontMissing);
    return;
  }
  text_ = text;
  LayoutText();
}

void TextSprite::SetTextScale(float scale) {
  textScale_ = scale;
  // A scale alone moves and sizes the glyphs laid out already (a scaling effect does it every
  // frame) and gives them the text's colour, as a new layout would; a text with colour codes
  // is laid out again.
  if (OnlyScaleChanged()) {
    ScaleGlyphs();
    for (auto& glyph : glyphs_) glyph->ColorSprite::SetColor({color_.r, color_.g, color_.b, alpha_});
    return;
  }
  SetText(text_);
}

bool TextSprite::OnlyScaleChanged() const {
  // The boxes must match the glyphs one to one, as ScaleGlyphs pairs them by index.
  if (layoutStale_ || !fontTexture_ || glyphs_.empty() || unscaled_.size() != glyphs_.size()) return false;
  // Coded text has glyphs of several colours, and the short path would paint them all in one.
  if (text_.find(L'&') != std::wstring::npos) return false;
  if (anchorH_ != laidOutAnchorH_ || anchorV_ != laidOutAnchorV_) return false;
  if (width_ != laidOutWidth_ || height_ != laidOutHeight_) return false;
  // A layout shows every glyph; a typewriter hides some.
  return std::all_of(glyphs_.begin(), glyphs_.end(), [](const auto& glyph) { return glyph->IsVisible(); });
}

void TextSprite::SetAnchor(int32_t h, int32_t v) {
  SpriteBase::SetAnchor(h, v);
  if (fontTexture_) {
    // A full layout is needed because AlignGlyphs shifts glyphs from where they stand; running it
    // again alone would add a second shift to the first.
    LayoutText();
  } else {
    Log(1, "%s", kFontMissing);
  }
}

void TextSprite::SetColor(Color color) {
  color_ = color;
  alpha_ = color.a;
  // This also overwrites colours that came from in-line codes.
  for (auto& glyph : glyphs_) glyph->ColorSprite::SetColor(color);
}

void TextSprite::SetAlpha(float alpha) {
  alpha_ = alpha;
  for (auto& glyph : glyphs_) glyph->ColorSprite::SetAlpha(alpha);
}

// The gradient is not stored: it lasts until the glyphs are next laid out, rescaled through
// SetTextScale or recoloured.
void TextSprite::SetGradient(Color top, Color bottom) {
  for (auto& glyph : glyphs_) {
    glyph->SetTopLeftColor(top);
    glyph->SetTopRightColor(top);
    glyph->SetBottomLeftColor(bottom);
    glyph->SetBottomRightColor(bottom);
  }
}

std::unique_ptr<TextureSprite> TextSprite::MakeGlyph(const FontGlyph& g, int32_t advance) const {
  auto glyph = std::make_unique<TextureSprite>();
  glyph->SetTexture(fontTexture_, false);
  glyph->SpriteBase::SetSize(static_cast<float>(advance), static_cast<float>(g.height));
  glyph->SpriteBase::SetAnchor(0, 1);
  // Takes the colour in force at this point of the text, while opacity comes from alpha_, so a
  // colour code does not change how transparent the text is.
  glyph->ColorSprite::SetColor({color_.r, color_.g, color_.b, alpha_});
  SpriteDef frame;
  frame.x = g.x;
  frame.y = g.y;
  frame.width = advance;
  frame.height = g.height;
  frame.texture = fontTexture_;
  glyph->SetSpriteDef(frame);
  return glyph;
}

// Each character yields exactly one glyph, even a line feed or a colour code, which get zero
// width. Text positions and glyph indices are therefore the same numbers, and lastBreak, lineStart
// and the line ranges rely on that.
void TextSprite::LayoutText() {
  glyphs_.clear();
  lines_.clear();
  const FontGlyphTable table = FontCache::GetInstance()->GetFont(fontName_);

  int32_t penX = 0;
  int32_t penY = 0;
  int32_t lineHeight = 0;  // the tallest glyph of the whole text so far
  int64_t lastBreak = -1;
  uint32_t lineStart = 0;
  bool lineFeed = false;
  bool zeroWidth = false;
  bool colorPending = false;

  for (size_t i = 0; i < text_.size(); ++i) {
    uint32_t c = static_cast<uint32_t>(text_[i]);
    const bool isLineFeed = c == 10;
    if (c == 13 || c == 9) {
      c = ' ';
    } else if (isLineFeed) {
      lineFeed = true;
      zeroWidth = true;
      lastBreak = static_cast<int64_t>(i);
      c = ' ';
    }
    // In "&Rok" the '&' and the 'R' take no width and "ok" comes out red. A character that is no
    // code is drawn as usual, so "&&" shows a single '&'.
    if (!colorPending && c == '&') {
      zeroWidth = true;
      colorPending = true;
      c = ' ';
    } else if (colorPending) {
      colorPending = false;
      if (const Color* code = CodeColor(c)) {
        color_ = *code;
        zeroWidth = true;
      }
    }

    size_t index = 0;
    bool space = c == ' ';
    // Codes up to 0xFF index the table directly, and the upper range drops its high byte: 0xFFC0
    // becomes 0xC0. Anything else keeps index 0 and counts as a space, so a line may break there.
    // The index stays below 256.
    if (c <= 0xFF) {
      index = c;
    } else if (c >= 0xFF9F && c <= 0xFFE0 && c != 0xFFB7 && c != 0xFFD7) {
      index = c - 0xFF00;
    } else {
      space = true;
    }

    const FontGlyph& g = table[index];
    const int32_t advance = zeroWidth ? 0 : g.width;
    zeroWidth = false;
    lineHeight = std::max(lineHeight, g.height);

    std::unique_ptr<TextureSprite> glyph = MakeGlyph(g, advance);

    // The pen is tested before this glyph is added, and a word with no break before it runs on
    // past the width. With glyphs 10 wide and a wrap width of 35, "ab cd" breaks at 'd', when the
    // pen is at 40: 'c' moves back to 0 on the new line and 'd' follows at 10.
    if (lineFeed || (wrapWidth_ > -1.0f && static_cast<float>(penX) > wrapWidth_)) {
      if (lastBreak >= 0) {
        penY -= g.height;
        penX = 0;
        for (size_t k = static_cast<size_t>(lastBreak) + 1; k < glyphs_.size(); ++k) {
          glyphs_[k]->SpriteBase::SetPosition({static_cast<float>(penX), static_cast<float>(penY), 0.0f});
          penX += static_cast<int32_t>(glyphs_[k]->GetWidth());
        }
        // The range excludes its end, and the next line starts one further on, so the breaking
        // character counts towards neither line's width.
        lines_.push_back({lineStart, static_cast<uint32_t>(lastBreak), 0});
        lineStart = static_cast<uint32_t>(lastBreak) + 1;
        lastBreak = -1;
        lineFeed = false;
      }
    }
    // A line feed has just ended its line; breaking there again would leave an empty line.
    if (space && !isLineFeed) lastBreak = static_cast<int64_t>(i);

    glyph->SpriteBase::SetPosition({static_cast<float>(penX), static_cast<float>(penY), 0.0f});
    penX += advance;
    glyphs_.push_back(std::move(glyph));
  }

  if (lines_.empty()) {
    SpriteBase::SetSize(static_cast<float>(penX), static_cast<float>(lineHeight));
  } else {
    // The loop records a line only when it breaks, so the last one is added here. Text ending in a
    // line feed gets an empty last line, which still counts in the height.
    lines_.push_back({lineStart, static_cast<uint32_t>(text_.size()), 0});
    SpriteBase::SetSize(static_cast<float>(penX),
                        static_cast<float>(lines_.size()) * static_cast<float>(lineHeight));
  }
  // Widths are summed only now, once wrapping has settled which glyphs each line holds, and before
  // any scaling.
  for (Line& line : lines_) {
    line.width = 0;
    for (uint32_t k = line.first; k < line.end && k < glyphs_.size(); ++k)
      line.width += static_cast<int32_t>(glyphs_[k]->GetWidth());
  }
  AlignGlyphs();
}

void TextSprite::AlignGlyphs() {
  const float w = width_;
  const float h = height_;
  if (lines_.empty()) {
    for (auto& glyph : glyphs_) {
      if (anchorH_ == 1) glyph->x -= w / 2.0f;
      if (anchorH_ == 2) glyph->x -= w;
      if (anchorV_ == 0) glyph->y -= h / 2.0f;
      if (anchorV_ == 2) glyph->y += h / 2.0f;
    }
  } else {
    for (const Line& line : lines_) {
      for (uint32_t k = line.first; k < line.end && k < glyphs_.size(); ++k) {
        TextureSprite* glyph = glyphs_[k].get();
        if (anchorH_ == 1) glyph->x -= static_cast<float>(line.width / 2);
        if (anchorH_ == 2) glyph->x -= static_cast<float>(line.width);
        if (anchorV_ == 1) glyph->y += h / 2.0f;
        if (anchorV_ == 2) glyph->y += h;
      }
    }
  }
  // The boxes are taken after alignment but before scaling. The values saved below are what
  // OnlyScaleChanged compares to decide whether these boxes still hold.
  unscaled_.clear();
  for (auto& glyph : glyphs_)
    unscaled_.push_back({glyph->x, glyph->y, glyph->z, glyph->GetWidth(), glyph->GetHeight()});
  laidOutAnchorH_ = anchorH_;
  laidOutAnchorV_ = anchorV_;
  laidOutWidth_ = width_;
  laidOutHeight_ = height_;
  layoutStale_ = false;
  ScaleGlyphs();
}

// Computes from the stored boxes, not the current glyphs, so repeated calls do not compound. A box
// at x -50, 10 wide, gives -25 and 5 at scale 0.5, then -100 and 20 at scale 2.
void TextSprite::ScaleGlyphs() {
  const float s = textScale_;
  for (size_t i = 0; i < glyphs_.size() && i < unscaled_.size(); ++i) {
    const GlyphBox& box = unscaled_[i];
    TextureSprite* glyph = glyphs_[i].get();
    glyph->x = box.x * s;
    glyph->y = box.y * s;
    glyph->z = box.z * s;
    glyph->SpriteBase::SetSize(box.width * s, box.height * s);
  }
}

void TextSprite::Draw(double ms) {
  if (!visible_) return;
  // The glyphs are held apart from the child lists, so they are rendered here, inside the matrix
  // that Render has set up. Each one's visibility is tested because a typewriter may hide some.
  for (auto& glyph : glyphs_)
    if (glyph->IsVisible()) glyph->Render(ms);
}

}  // namespace Ostrel
