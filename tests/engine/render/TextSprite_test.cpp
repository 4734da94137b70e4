/*
 * Lays out short texts in a made-up font whose glyphs are all 10 x 16, so that positions, widths
 * and line breaks can be worked out by hand. The fixture registers the font's texture and glyph
 * table before its sprite asks for them. Tests then set text, anchor, wrap width, scale or colour
 * and read the resulting glyph sprites and lines. Two tests compare a rescaled sprite with one
 * laid out afresh, and the last ones check how FontCache keeps, drops and shares the glyph tables
 * that the layout reads.
 */
#include "engine/render/TextSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/effects/TypewriterEffect.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextureRecord.h"
#include "engine/render/TextureSprite.h"
#include "support/LogCapture.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

using namespace Ostrel;

namespace {

// Every glyph is 10 x 16; the cell of character i of this list starts at x = 10 i.
const std::wstring kCharacters =
    L" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ&0123456789" + std::wstring(1, wchar_t(0xC0));

// Exact comparison without a tolerance: expected colours must be written with the same arithmetic,
// such as 139.0f / 255.0f.
bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class TextSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 65 characters need 650 pixels of the 1024, and the width is the divisor in the texture
    // coordinates checked below.
    scratch_.Texture("font", 1024, 16, 0xFFFFFFFF);
    scratch_.Font("font", Testing::MakeFixedGlyphFile(kCharacters, 10, 16));
    text_.SetFont(L"font");
  }
  // A width for each character of the text, including those that show nothing, which have width 0.
  std::vector<float> Advances() const {
    std::vector<float> widths;
    for (size_t i = 0; i < text_.GetGlyphCount(); ++i) widths.push_back(text_.GetGlyph(i)->GetWidth());
    return widths;
  }
  Vector3 At(size_t i) const { return text_.GetGlyph(i)->GetPosition(); }
  Testing::RenderScratch scratch_;
  TextSprite text_;
};

}  // namespace

TEST_F(TextSpriteTest, ColourCodesSetTheColourOfWhatFollows) {
  text_.SetText(L"&YHi&W there");
  // Code characters keep their glyphs at zero width, so an index into the text is also an index
  // into the glyphs: 2 + 2 + 2 + 6 = 12.
  ASSERT_EQ(text_.GetGlyphCount(), 12u);
  EXPECT_EQ(Advances(), (std::vector<float>{0, 0, 10, 10, 0, 0, 10, 10, 10, 10, 10, 10}));
  EXPECT_TRUE(Same(text_.GetGlyph(2)->GetColor(0), Color::Yellow()));
  EXPECT_TRUE(Same(text_.GetGlyph(3)->GetColor(3), Color::Yellow()));
  EXPECT_TRUE(Same(text_.GetGlyph(6)->GetColor(0), Color()));
  EXPECT_TRUE(Same(text_.GetColor(), Color()));
  // Only the eight visible characters count, at 10 each.
  EXPECT_EQ(text_.GetWidth(), 80);
  EXPECT_EQ(text_.GetHeight(), 16);

  text_.SetText(L"A&&B");
  // In a doubled ampersand the first is hidden and the second is drawn.
  EXPECT_EQ(Advances(), (std::vector<float>{10, 0, 10, 10}));
  // The ampersand comes after the space and 52 letters, at place 53, so its cell starts at 530.
  const float ampersandLeft = static_cast<float>(kCharacters.find(L'&') * 10) / 1024.0f;
  EXPECT_FLOAT_EQ(text_.GetGlyph(2)->GetUVs()[0], ampersandLeft);

  text_.SetText(L"A& B");
  // Before a space the ampersand vanishes, but the space keeps its width and is not swallowed as a
  // code letter.
  EXPECT_EQ(Advances(), (std::vector<float>{10, 0, 10, 10}));

  // A code letter changes the colour field, which the next layout starts from.
  text_.SetText(L"&rdark");
  // Lower-case r is a dark red, and it is left in the sprite's colour after the layout; the next
  // text has no code and still comes out in it.
  EXPECT_TRUE(Same(text_.GetColor(), Color{139.0f / 255.0f, 0, 0, 1}));
  text_.SetText(L"still");
  EXPECT_TRUE(Same(text_.GetGlyph(0)->GetColor(0), Color{139.0f / 255.0f, 0, 0, 1}));
}

TEST_F(TextSpriteTest, LineFeedsMakeLinesCentredOnTheirOwnWidths) {
  text_.SetText(L"one\ntwo!");  // '!' is not in the font: a zero-size glyph that keeps its place
  const auto& lines = text_.GetLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, 0u);
  // `end` is one past the last character, and the line feed at 3 belongs to neither line.
  EXPECT_EQ(lines[0].end, 3u);
  EXPECT_EQ(lines[0].width, 30);
  EXPECT_EQ(lines[1].first, 4u);
  EXPECT_EQ(lines[1].end, 8u);
  // The '!' at 7 is inside the line but adds nothing to its width.
  EXPECT_EQ(lines[1].width, 30);
  EXPECT_EQ(text_.GetHeight(), 32);
  EXPECT_EQ(text_.GetWidth(), 30);
  // Centred: each line moves left by half its width; lines go down from the first line's centre.
  EXPECT_EQ(At(0).x, -15);
  EXPECT_EQ(At(0).y, 16);
  EXPECT_EQ(At(4).x, -15);
  EXPECT_EQ(At(4).y, 0);
  // Two glyphs after the line's start: -15 + 2 x 10.
  EXPECT_EQ(At(6).x, 5);
  EXPECT_EQ(text_.GetGlyph(3)->GetWidth(), 0) << "the line feed is invisible";
}

TEST_F(TextSpriteTest, WordWrap) {
  text_.SetAnchor(0, 0);
  text_.SetWrapWidth(100);
  text_.SetText(L"aaaa bbbbbbbb");
  // A copy, since the sprite is laid out again further down.
  auto lines = text_.GetLines();
  ASSERT_EQ(lines.size(), 2u);
  // The whole text would be 130 wide, so it breaks at the space at 4. The space is in neither
  // line, and the second starts at 5.
  EXPECT_EQ(lines[0].end, 4u);
  EXPECT_EQ(lines[1].first, 5u);
  EXPECT_EQ(At(5).x, 0);
  EXPECT_EQ(At(5).y, -16);
  EXPECT_EQ(At(12).x, 70);
  // The width is that of the widest line, here eight letters.
  EXPECT_EQ(text_.GetWidth(), 80);

  text_.SetWrapWidth(30);
  text_.SetText(L"abcdefgh");  // one long word is not broken
  // No break was made, and the list stays empty for a text that is a single line; the width still
  // shows the full 80.
  EXPECT_TRUE(text_.GetLines().empty());
  EXPECT_EQ(text_.GetWidth(), 80);

  // Characters above 0xFF without a glyph use glyph 0 and are places to break.
  text_.SetWrapWidth(15);
  text_.SetText(std::wstring(L"ab") + wchar_t(0xFFE9) + L"cdef");
  // "ab" is wider than 15 by itself but has no place to break; the first one is the wide character
  // at 2, where the line ends.
  ASSERT_EQ(text_.GetLines().size(), 2u);
  EXPECT_EQ(text_.GetLines()[0].end, 2u);
  EXPECT_EQ(text_.GetGlyph(2)->GetWidth(), 0);

  text_.SetWrapWidth(-1);
  text_.SetText(std::wstring(L"x") + wchar_t(0xFFC0) + L"\r\t");
  EXPECT_EQ(Advances(), (std::vector<float>{10, 10, 10, 10}));
  // 0xFFC0 is drawn with the glyph of 0xC0, the last of the list at place 64, hence 640.
  EXPECT_FLOAT_EQ(text_.GetGlyph(1)->GetUVs()[0], 640.0f / 1024.0f);
  EXPECT_FLOAT_EQ(text_.GetGlyph(2)->GetUVs()[0], 0.0f) << "CR shows as a space";
}

TEST_F(TextSpriteTest, AWordAfterALineFeedThatOverflowsMakesNoBlankLine) {
  text_.SetAnchor(0, 0);
  text_.SetWrapWidth(50);
  text_.SetText(L"ab\ncdefghij");
  const auto& lines = text_.GetLines();
  // The word is 80 wide against a limit of 50, but it already starts its line, so breaking before
  // it would only add an empty one.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].first, 3u);
  EXPECT_EQ(lines[1].end, 11u);
  EXPECT_EQ(text_.GetHeight(), 32);
  EXPECT_EQ(At(3).y, -16);
  EXPECT_EQ(At(10).y, -16);

  text_.SetText(L"ab\ncd efghijk");  // a break after the line feed is still taken
  ASSERT_EQ(text_.GetLines().size(), 3u);
  // "cd efghijk" is 100 wide and breaks at the space at 5, so "e" at 6 starts the third line, two
  // steps of 16 down.
  EXPECT_EQ(At(6).y, -32);
}

TEST_F(TextSpriteTest, AnchorsAlignAndTheScaleScalesGlyphsButNotTheSprite) {
  struct Case {
    int h, v;
    float x, y;  // of the first glyph of "ab" (20 x 16) at scale 2
  } cases[] = {
      {0, 0, 0, -16}, {1, 0, -20, -16}, {2, 0, -40, -16}, {0, 1, 0, 0},    {1, 1, -20, 0},
      {2, 1, -40, 0}, {0, 2, 0, 16},    {1, 2, -20, 16},  {2, 2, -40, 16},
  };
  text_.SetText(L"ab");
  text_.SetTextScale(2);
  for (const Case& c : cases) {
    // The anchor is changed on a text already laid out, so SetAnchor itself has to move the
    // glyphs.
    text_.SetAnchor(c.h, c.v);
    // At scale 2 the text is 40 x 32, so centring moves it left by 20 and right alignment by 40.
    EXPECT_EQ(At(0).x, c.x) << c.h << "," << c.v;
    // A glyph's position is the middle of its left edge, so a text hanging below the origin has y
    // -16, half of 32.
    EXPECT_EQ(At(0).y, c.y) << c.h << "," << c.v;
    EXPECT_EQ(At(1).x, c.x + 20) << c.h << "," << c.v;
  }
  EXPECT_EQ(text_.GetGlyph(0)->GetWidth(), 20);
  EXPECT_EQ(text_.GetGlyph(0)->GetHeight(), 32);
  EXPECT_EQ(text_.GetGlyph(0)->GetAnchorH(), 0);
  EXPECT_EQ(text_.GetGlyph(0)->GetAnchorV(), 1);
  // The sprite's own size stays that of the unscaled text.
  EXPECT_EQ(text_.GetWidth(), 20);
  EXPECT_EQ(text_.GetHeight(), 16);
}

// A scaling effect changes the scale every frame: the glyphs must stand as a fresh layout at
// that scale would put them, also after a change of anchor, of text or of colour.
TEST_F(TextSpriteTest, ARescaledTextMatchesAFreshLayoutAtItsScale) {
  TextSprite fresh;
  fresh.SetFont(L"font");
  const auto same = [&](const char* step) {
    // This leaves only the lambda when the counts differ, which keeps the loop from asking for a
    // glyph that is not there; the test itself goes on.
    ASSERT_EQ(text_.GetGlyphCount(), fresh.GetGlyphCount()) << step;
    for (size_t i = 0; i < text_.GetGlyphCount(); ++i) {
      const TextureSprite* a = text_.GetGlyph(i);
      const TextureSprite* b = fresh.GetGlyph(i);
      EXPECT_EQ(a->GetPosition().x, b->GetPosition().x) << step << " glyph " << i;
      EXPECT_EQ(a->GetPosition().y, b->GetPosition().y) << step << " glyph " << i;
      EXPECT_EQ(a->GetWidth(), b->GetWidth()) << step << " glyph " << i;
      EXPECT_EQ(a->GetHeight(), b->GetHeight()) << step << " glyph " << i;
      for (int corner = 0; corner < 4; ++corner)
        EXPECT_TRUE(Same(a->GetColor(corner), b->GetColor(corner))) << step << " glyph " << i;
    }
  };
  text_.SetAnchor(1, 1);
  text_.SetText(L"ab cd\nefg");
  for (float scale : {0.5f, 0.73f, 1.0f, 2.0f}) {
    // text_ goes from one scale to the next without new text, so an error that built up from step
    // to step would fail the exact comparison.
    text_.SetTextScale(scale);
    fresh.SetAnchor(1, 1);
    fresh.SetTextScale(scale);
    // The text comes last, so this layout is made with the anchor and scale already in place.
    fresh.SetText(L"ab cd\nefg");
    same("scale");
  }
  // `fresh` is not given the gradient: the next change of scale must wipe it from text_.
  text_.SetGradient(Color::Red(), Color::Black());
  text_.SetTextScale(1.5f);
  fresh.SetTextScale(1.5f);
  same("a gradient goes, as with a new layout");
  text_.SetAnchor(2, 0);
  text_.SetTextScale(0.8f);
  fresh.SetAnchor(2, 0);
  fresh.SetTextScale(0.8f);
  same("anchor");
  text_.SetText(L"xy");
  text_.SetTextScale(1.25f);
  fresh.SetText(L"xy");
  fresh.SetTextScale(1.25f);
  same("text");
}

// Every change but the scale lays the text out afresh at the next scale: after each, the text
// must stand as a sprite that was given the same settings and laid out once.
TEST_F(TextSpriteTest, AScaleAfterAnyOtherChangeGivesAFreshLayout) {
  scratch_.Texture("wide", 1024, 32, 0xFFFFFFFF);
  scratch_.Font("wide", Testing::MakeFixedGlyphFile(kCharacters, 20, 32));
  const std::wstring kText = L"ab cd ef gh";
  // Where `fresh` does nothing, the change must leave no trace after the next scale: hidden glyphs
  // show again, and an outside size or a gradient is gone.
  struct Change {
    const char* what;
    std::function<void(TextSprite&)> apply;  // to the text that was laid out at scale 1
    std::function<void(TextSprite&)> fresh;  // the same settings, given before its only layout
  } changes[] = {
      {"wrap width", [](TextSprite& t) { t.SetWrapWidth(40); }, [](TextSprite& t) { t.SetWrapWidth(40); }},
      {"font", [](TextSprite& t) { t.SetFont(L"wide"); }, [](TextSprite& t) { t.SetFont(L"wide"); }},
      {"typewriter", [](TextSprite& t) { TypewriterEffect(&t, 1000.0f, 0.0f); },  // hides every glyph
       [](TextSprite&) {}},
      {"anchor past the text", [](TextSprite& t) { t.SpriteBase::SetAnchor(2, 0); },
       [](TextSprite& t) { t.SpriteBase::SetAnchor(2, 0); }},
      {"size from outside", [](TextSprite& t) { t.SetSize(300, 50); }, [](TextSprite&) {}},
      {"gradient", [](TextSprite& t) { t.SetGradient(Color::Red(), Color::Black()); }, [](TextSprite&) {}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    TextSprite text;
    text.SetFont(L"font");
    text.SetText(kText);
    change.apply(text);
    // Comes straight after the change, with no new text between, so the scale alone has to notice
    // that the old layout no longer holds.
    text.SetTextScale(1.5f);

    TextSprite fresh;
    fresh.SetFont(L"font");
    change.fresh(fresh);
    fresh.SetTextScale(1.5f);
    fresh.SetText(kText);

    EXPECT_EQ(text.GetWidth(), fresh.GetWidth());
    EXPECT_EQ(text.GetHeight(), fresh.GetHeight());
    EXPECT_EQ(text.GetLines().size(), fresh.GetLines().size());
    ASSERT_EQ(text.GetGlyphCount(), fresh.GetGlyphCount());
    for (size_t i = 0; i < text.GetGlyphCount(); ++i) {
      const TextureSprite* a = text.GetGlyph(i);
      const TextureSprite* b = fresh.GetGlyph(i);
      EXPECT_EQ(a->GetPosition().x, b->GetPosition().x) << "glyph " << i;
      EXPECT_EQ(a->GetPosition().y, b->GetPosition().y) << "glyph " << i;
      EXPECT_EQ(a->GetWidth(), b->GetWidth()) << "glyph " << i;
      EXPECT_EQ(a->GetHeight(), b->GetHeight()) << "glyph " << i;
      // Tells a change of font apart from a mere change of glyph size.
      EXPECT_EQ(a->GetTexture(), b->GetTexture()) << "glyph " << i;
      EXPECT_EQ(a->GetUVs()[0], b->GetUVs()[0]) << "glyph " << i;
      // Catches glyphs that the typewriter hid and the new layout failed to show.
      EXPECT_EQ(a->IsVisible(), b->IsVisible()) << "glyph " << i;
      for (int corner = 0; corner < 4; ++corner)
        EXPECT_TRUE(Same(a->GetColor(corner), b->GetColor(corner))) << "glyph " << i;
    }
  }
}

TEST_F(TextSpriteTest, EmptyTextGivesNothing) {
  text_.SetText(L"");
  EXPECT_EQ(text_.GetGlyphCount(), 0u);
  EXPECT_EQ(text_.GetWidth(), 0);
  EXPECT_EQ(text_.GetHeight(), 0);
}

TEST_F(TextSpriteTest, AlphaAndColourSurviveALayoutAGradientDoesNot) {
  text_.SetText(L"hi");
  text_.SetAlpha(0.25f);
  EXPECT_EQ(text_.GetGlyph(1)->GetColor(2).a, 0.25f);
  text_.SetGradient(Color::Red(), Color::Black());
  // Corner 2 takes the first colour of the gradient and corner 0 the second.
  EXPECT_TRUE(Same(text_.GetGlyph(0)->GetColor(2), Color::Red()));
  EXPECT_TRUE(Same(text_.GetGlyph(0)->GetColor(0), Color::Black()));
  // The same text again is still a new layout, which goes back to the sprite's own colour with its
  // alpha of 0.25.
  text_.SetText(L"hi");
  EXPECT_TRUE(Same(text_.GetGlyph(0)->GetColor(2), Color{1, 1, 1, 0.25f}));
  EXPECT_TRUE(Same(text_.GetGlyph(0)->GetColor(0), Color{1, 1, 1, 0.25f}));
  text_.SetColor({0, 1, 0, 0.5f});
  // SetColor replaces the alpha set earlier along with the colour.
  EXPECT_EQ(text_.GetAlpha(), 0.5f);
  text_.SetText(L"ok");
  EXPECT_TRUE(Same(text_.GetGlyph(1)->GetColor(3), Color{0, 1, 0, 0.5f}));
}

TEST_F(TextSpriteTest, WithoutAFontTextureNothingChanges) {
  Testing::LogCapture log;
  TextSprite none;
  none.SetText(L"lost");
  none.SetTextScale(2);
  none.SetAnchor(0, 0);
  EXPECT_EQ(none.GetText(), L"");
  // One line each for the text, the scale and the anchor, as all three need a layout and none has
  // a font.
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>(3, "(ERROR) Unable to set text on TextSprite. Font is missing!\r\n"));

  none.SetFont(L"no_such_font");
  EXPECT_EQ(none.GetFontTexture(), nullptr);
  text_.SetText(L"kept");
  text_.SetFont(L"font");  // no new layout
  // Had SetFont cleared or repeated the layout, this count or the reference count below could
  // differ.
  EXPECT_EQ(text_.GetGlyphCount(), 4u);
  EXPECT_EQ(text_.GetFontTexture()->refCount, 1 + 4);  // the sprite and its glyphs
}

TEST(FontCache, AnUnloadedFontIsReadAgain) {
  Testing::RenderScratch scratch;
  scratch.Font("face", Testing::MakeFixedGlyphFile(L"a", 10, 16));
  FontCache* cache = FontCache::GetInstance();
  EXPECT_EQ(cache->GetFont(L"face")['a'].width, 10);
  scratch.Font("face", Testing::MakeFixedGlyphFile(L"a", 12, 16));
  // The file has changed, but the table in memory still answers until it is unloaded.
  EXPECT_EQ(cache->GetFont(L"face")['a'].width, 10) << "kept after the first read";
  cache->Unload(L"face");
  EXPECT_EQ(cache->GetFont(L"face")['a'].width, 12);
  scratch.Font("face", Testing::MakeFixedGlyphFile(L"a", 14, 16));
  // The name of the texture file, extension included, drops the same table as the bare name.
  cache->Unload(L"face.tga");
  EXPECT_EQ(cache->GetFont(L"face")['a'].width, 14);
  cache->Unload(L"never_loaded");

  // A font asked for by its ".txt" name goes with the bare name too.
  scratch.Font("face.txt", Testing::MakeFixedGlyphFile(L"a", 10, 16));
  EXPECT_EQ(cache->GetFont(L"face.txt")['a'].width, 10);
  scratch.Font("face.txt", Testing::MakeFixedGlyphFile(L"a", 16, 16));
  cache->Unload(L"face");
  EXPECT_EQ(cache->GetFont(L"face.txt")['a'].width, 16);
}

TEST(FontCache, TextsLaidOutOnTwoThreadsShareOneTable) {
  Testing::RenderScratch scratch;
  scratch.Texture("font", 256, 16, 0xFFFFFFFF);
  scratch.Font("font", Testing::MakeFixedGlyphFile(L"ab", 10, 16));
  auto layOut = [] {
    for (int i = 0; i < 200; ++i) {
      TextSprite text;
      text.SetFont(L"font");
      text.SetText(L"abab");
      // Four glyphs of 10; a table seen empty or half filled would give another width.
      if (text.GetWidth() != 40) ADD_FAILURE() << "width " << text.GetWidth();
      // Four times in each thread, at 0, 50, 100 and 150, the table is dropped while the other
      // thread may be laying out text with it.
      if (i % 50 == 0) FontCache::GetInstance()->Unload(L"font");
    }
  };
  std::thread worker(layOut);
  layOut();
  // Both threads must be done before the last look-up and before `scratch` is destroyed.
  worker.join();
  EXPECT_EQ(FontCache::GetInstance()->GetFont(L"font")['b'].x, 10);
}
