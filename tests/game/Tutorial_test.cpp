// The tutorial windows, headless: which level shows which page, how each page is built, the
// second page of the levels 1 and 2, and that dismissing leaves nothing behind.

#include "game/Tutorial.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/SpriteGroup.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "engine/resources/ResourceManager.h"
#include "game/TutorialFixture.h"

using Ostrel::SpriteBase;
using Ostrel::TextSprite;
using Ostrel::TextureSprite;

namespace {

// One expected picture of a text page. The rows fill it in field order, so a picture that stands
// on its bottom edge has to spell out mirrored as false before it can give anchorV 2.
struct Picture {
  const wchar_t* sheet;
  const wchar_t* sprite;
  float x;
  float y;
  bool mirrored = false;
  int anchorV = 1;  // 2: bottom edge at y
};

// What a text page must look like. In the table anchorH 0 goes with x -280 and anchorH 1 with x 0.
// The order of pictures matters, since they are compared one by one with the sprites after the
// text.
struct TextPage {
  const char* key;
  int anchorH;
  float x;
  float y;
  std::vector<Picture> pictures;
};

// The pages as the levels show them: (level, second page) -> page. The level 1 first page is
// the controls page, checked on its own.
const std::map<std::pair<int, bool>, TextPage>& Pages() {
  static const std::map<std::pair<int, bool>, TextPage> pages = {
      {{1, true},
       {"LABEL_TUTORIAL1",
        1,
        0,
        150,
        {{L"PD_LEVEL_BLOCKS_ANIMATED", L"ID_LVL_GOAL_PLUNGER", -260, 170, true}}}},
      {{2, false},
       {"LABEL_TUTORIAL2A",
        0,
        -280,
        150,
        {{L"PD_LEVEL_BLOCKS_ANIMATED", L"ID_LVL_GREEN", -260, 170},
         {L"PD_LEVEL_BLOCKS_ANIMATED", L"ID_LVL_YELLOW", -196, 170},
         {L"PD_LEVEL_BLOCKS_ANIMATED", L"ID_LVL_PINK", -132, 170},
         {L"PD_LEVEL_BLOCKS_ANIMATED", L"ID_LVL_PURPLE", -68, 170}}}},
      {{2, true},
       {"LABEL_TUTORIAL2B",
        0,
        -280,
        186,
        {{L"PD_TUT_GRAPHICS", L"ID_TUTORIAL_GRAPHIC_BUMBREAK", 0, -172, false, 2}}}},
      {{3, false},
       {"LABEL_TUTORIAL3",
        0,
        -280,
        186,
        {{L"PD_TUT_GRAPHICS", L"ID_TUTORIAL_GRAPHIC_KICK", 0, -172, false, 2}}}},
      {{4, false},
       {"LABEL_TUTORIAL4",
        0,
        -280,
        150,
        {{L"PD_BLOCKS", L"ID_SCAFFOLD_T5", -260, 170},
         {L"PD_BLOCKS", L"ID_SCAFFOLD_T4", -196, 170},
         {L"PD_BLOCKS", L"ID_SCAFFOLD_T3", -132, 170}}}},
      {{5, false}, {"LABEL_TUTORIAL5", 0, -280, 150, {{L"PD_BLOCKS_ANIMATED", L"ID_FART", -260, 170}}}},
      {{6, false}, {"LABEL_TUTORIAL6", 0, -280, 150, {{L"PD_BLOCKS", L"ID_STAR", -260, 170}}}},
      {{7, false}, {"LABEL_TUTORIAL7", 0, -280, 150, {{L"PD_BLOCKS", L"ID_ROCKET", -260, 170}}}},
      {{8, false}, {"LABEL_TUTORIAL8", 1, 0, 186, {}}},
      {{25, false}, {"LABEL_TUTORIAL25", 0, -280, 150, {{L"PD_BLOCKS", L"ID_PARABOMB", -260, 170}}}},
      {{41, false}, {"LABEL_TUTORIAL41", 0, -280, 150, {{L"PD_BLOCKS", L"ID_BOMB", -260, 170}}}},
  };
  return pages;
}

// The label key of the first text a level shows with the flag as given, or none.
std::optional<std::string> FirstKey(int level, bool flag) {
  // The flag counts on levels 1 and 2 alone. FirstKey(3, true) therefore looks up {3, false} and
  // gives LABEL_TUTORIAL3; with the raw flag the lookup would miss and the test would expect no
  // window.
  const bool second = (level == 1 || level == 2) && flag;
  // Has to come before the lookup: {1, false} has no row in the table and would otherwise read as
  // a level without a page.
  if (level == 1 && !second) return "LABEL_CONTROLS";
  auto found = Pages().find({level, second});
  if (found == Pages().end()) return std::nullopt;
  return found->second.key;
}

// Drives the tutorial through two globals, the level and the second-page flag. Show sets both on
// every call, so a case does not inherit the flag that an earlier dismissal left behind.
class TutorialWindowTest : public Testing::TutorialFixture {
 protected:
  bool Show(int level, uint8_t flag = 0) {
    g_CurrentLevel = level;
    g_TutorialSecondPage = flag;
    return ShowTutorialWindow(&scene_);
  }
};

TEST_F(TutorialWindowTest, EachLevelShowsItsPageOrNothing) {
  // Levels 0 to 49 with both flag values make 100 cases. Ten levels have a page (1 to 8, 25 and
  // 41), so 20 cases expect a window and 80 expect an empty scene.
  for (int level = 0; level <= 49; ++level) {
    for (uint8_t flag : {0, 1}) {
      SCOPED_TRACE("level " + std::to_string(level) + ", flag " + std::to_string(flag));
      scene_.Clear();
      const std::optional<std::string> key = FirstKey(level, flag != 0);
      EXPECT_EQ(Show(level, flag), key.has_value());
      EXPECT_EQ(g_TutorialSecondPage, flag) << "showing never changes the flag";
      if (key) {
        ASSERT_EQ(scene_.GetSprites().size(), 1u);
        ASSERT_NE(Window(), nullptr);
        EXPECT_EQ(FirstText(), Ostrel::ToWide(*key));
      } else {
        EXPECT_TRUE(scene_.GetSprites().empty()) << "a level without a page adds nothing";
      }
    }
  }
  EXPECT_FALSE(ShowTutorialWindow(nullptr));
}

TEST_F(TutorialWindowTest, TheWindowGrowsOpenAndFadesToFortyPercent) {
  ASSERT_TRUE(Show(3));
  auto* window = dynamic_cast<TextureSprite*>(Window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTexture(), Texture(L"PD_OP_WINDOW_01"));
  EXPECT_TRUE(window->GetSpriteDef().name.empty()) << "the whole texture";
  EXPECT_EQ(window->GetPosition().x, 0.0f);
  EXPECT_EQ(window->GetPosition().y, 0.0f);
  EXPECT_EQ(window->GetPosition().z, 0.0f);
  EXPECT_EQ(window->GetEffectCount(), 2u);
  // The opening size is a fifth of the full 640 by 480: 640 / 5 = 128 and 480 / 5 = 96.
  EXPECT_FLOAT_EQ(window->GetWidth(), 128.0f);
  EXPECT_FLOAT_EQ(window->GetHeight(), 96.0f);
  EXPECT_FLOAT_EQ(window->GetColor(0).a, 0.0f);
  ASSERT_NE(dynamic_cast<Ostrel::SpriteGroup*>(Group()), nullptr);

  // Halfway through the 500 ms growth: 128 + (640 - 128) / 2 = 384 and 96 + (480 - 96) / 2 = 288.
  // The fade is slower: 0.1 is a quarter of 0.4, which fits a straight 1000 ms fade.
  Advance(250);
  EXPECT_FLOAT_EQ(window->GetWidth(), 384.0f);
  EXPECT_FLOAT_EQ(window->GetHeight(), 288.0f);
  EXPECT_NEAR(window->GetColor(0).a, 0.1f, 1e-5);
  Advance(250);
  EXPECT_FLOAT_EQ(window->GetWidth(), 640.0f);
  EXPECT_FLOAT_EQ(window->GetHeight(), 480.0f);
  // Now 1100 ms in, both effects must be over and gone from the sprite. The width is read again to
  // show that the final size stays without them.
  Advance(600);
  EXPECT_FLOAT_EQ(window->GetColor(3).a, 0.4f);
  EXPECT_EQ(window->GetEffectCount(), 0u);
  EXPECT_FLOAT_EQ(window->GetWidth(), 640.0f);
}

TEST_F(TutorialWindowTest, EveryPageEndsWithThePressFireNotice) {
  for (const auto& [page, expected] : Pages()) {
    SCOPED_TRACE(expected.key);
    scene_.Clear();
    clock_.Set(100000);
    ASSERT_TRUE(Show(page.first, page.second));
    std::vector<SpriteBase*> elements = Page();
    ASSERT_FALSE(elements.empty());
    auto* notice = dynamic_cast<TextSprite*>(elements.back());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetName(), "notif");
    EXPECT_EQ(Group()->FindChild("notif"), notice);
    EXPECT_EQ(notice->GetText(), L"LABEL_NOTIF_PRESSFIRE");
    EXPECT_EQ(notice->GetFontName(), L"PD_Heading_Font");
    EXPECT_FLOAT_EQ(notice->GetTextScale(), 0.5f);
    EXPECT_EQ(notice->GetEffectCount(), 2u);
    EXPECT_FLOAT_EQ(notice->GetAlpha(), 0.0f);
    // A vertical swing of 5 with a half period of 500 ms: at its top after 250 ms.
    Advance(250);
    EXPECT_FLOAT_EQ(notice->GetPosition().x, 0.0f);
    // The swing adds its full 5 at this moment, so -195 means a rest height of -200.
    EXPECT_NEAR(notice->GetPosition().y, -195.0f, 1e-3);
    EXPECT_FLOAT_EQ(notice->GetPosition().z, 1.0f);
    Advance(850);  // the fade: 500 ms after a delay of 600
    EXPECT_FLOAT_EQ(notice->GetAlpha(), 1.0f);
  }
}

TEST_F(TutorialWindowTest, TextPagesShowOneWrappedTextThenTheirPictures) {
  for (const auto& [page, expected] : Pages()) {
    SCOPED_TRACE(expected.key);
    scene_.Clear();
    clock_.Set(100000);
    ASSERT_TRUE(Show(page.first, page.second));
    std::vector<SpriteBase*> elements = Page();
    // One text, the pictures and the notice: the first page of level 2 has 1 + 4 + 1 = 6 elements,
    // level 8 has 2. It is an assert because the indexing below relies on the count.
    ASSERT_EQ(elements.size(), 1 + expected.pictures.size() + 1);

    auto* text = dynamic_cast<TextSprite*>(elements[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), Ostrel::ToWide(expected.key));
    EXPECT_EQ(text->GetFontName(), L"PD_Font");
    EXPECT_FLOAT_EQ(text->GetWrapWidth(), 500.0f);
    EXPECT_EQ(text->GetAnchorH(), expected.anchorH);
    EXPECT_EQ(text->GetAnchorV(), 0) << "the top edge at y";
    EXPECT_FLOAT_EQ(text->GetPosition().x, expected.x);
    EXPECT_FLOAT_EQ(text->GetPosition().y, expected.y);
    EXPECT_FLOAT_EQ(text->GetPosition().z, 0.0f);
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.0f);

    for (size_t i = 0; i < expected.pictures.size(); ++i) {
      const Picture& want = expected.pictures[i];
      SCOPED_TRACE(Ostrel::ToNarrow(want.sprite));
      auto* picture = dynamic_cast<TextureSprite*>(elements[1 + i]);
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->GetTexture(), Texture(want.sheet));
      // The definition comes from the sprite under test, so its name is compared first; the sizes
      // then follow the frame in the sheet instead of fixed numbers.
      const Ostrel::SpriteDef def = picture->GetSpriteDef();
      EXPECT_EQ(def.name, want.sprite) << "the sprite is in the generated sheet";
      EXPECT_FLOAT_EQ(picture->GetWidth(), static_cast<float>(def.width)) << "resized to its frame";
      EXPECT_FLOAT_EQ(picture->GetHeight(), static_cast<float>(def.height));
      EXPECT_EQ(picture->GetFlip(), want.mirrored);
      EXPECT_EQ(picture->GetAnchorH(), 1);
      EXPECT_EQ(picture->GetAnchorV(), want.anchorV);
      EXPECT_FLOAT_EQ(picture->GetPosition().x, want.x);
      EXPECT_FLOAT_EQ(picture->GetPosition().y, want.y);
      EXPECT_FLOAT_EQ(picture->GetPosition().z, 0.0f);
      EXPECT_FLOAT_EQ(picture->GetColor(0).a, 0.0f);
    }

    // Everything fades in together once the window has opened: still hidden at 600 ms.
    Advance(600);
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.0f);
    // At 850 ms the fade is halfway: (850 - 600) / 500 = 0.5. The next step reaches 1150 ms, 50 ms
    // after its end, where the alpha must stay at 1.
    Advance(250);
    EXPECT_NEAR(text->GetAlpha(), 0.5f, 1e-5);
    Advance(300);
    EXPECT_FLOAT_EQ(text->GetAlpha(), 1.0f);
    // The unchecked cast below relies on the loop above, which has asserted that each of these
    // elements is a TextureSprite.
    for (size_t i = 0; i < expected.pictures.size(); ++i)
      EXPECT_FLOAT_EQ(static_cast<TextureSprite*>(elements[1 + i])->GetColor(2).a, 1.0f);
  }
}

TEST_F(TutorialWindowTest, TheControlsPageListsTheKeys) {
  ASSERT_TRUE(Show(1));
  const struct {
    float y;
    const wchar_t* text;
    bool yellow;
  } lines[] = {{220, L"LABEL_CONTROLS", true},
               {80, L"LABEL_CONTROLS_MOVELEFT - LEFT", false},
               {40, L"LABEL_CONTROLS_MOVERIGHT - RIGHT", false},
               {0, L"LABEL_CONTROLS_JUMP - UP", false},
               {-40, L"LABEL_CONTROLS_BUMBREAK - DOWN", false},
               {-80, L"LABEL_CONTROLS_KICK - CTRL", false},
               {-120, L"LABEL_CONTROLS_FIRE - SPACE", false}};
  std::vector<SpriteBase*> elements = Page();
  ASSERT_EQ(elements.size(), std::size(lines) + 1);
  for (size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE(Ostrel::ToNarrow(lines[i].text));
    auto* text = dynamic_cast<TextSprite*>(elements[i]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), lines[i].text);
    EXPECT_EQ(text->GetFontName(), L"PD_Font");
    EXPECT_LT(text->GetWrapWidth(), 0.0f) << "no wrapping";
    EXPECT_EQ(text->GetAnchorH(), 1);
    EXPECT_EQ(text->GetAnchorV(), 1);
    EXPECT_FLOAT_EQ(text->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(text->GetPosition().y, lines[i].y);
    const Ostrel::Color colour = text->GetColor();
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
    EXPECT_FLOAT_EQ(colour.g, 1.0f);
    // Full red and green make yellow when blue is 0 and white when it is 1, so blue alone tells
    // the heading from the other lines.
    EXPECT_FLOAT_EQ(colour.b, lines[i].yellow ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.0f);
  }
  Advance(1100);
  for (size_t i = 0; i < std::size(lines); ++i) {
    auto* text = static_cast<TextSprite*>(elements[i]);
    EXPECT_FLOAT_EQ(text->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(text->GetColor().b, lines[i].yellow ? 0.0f : 1.0f) << "the fade keeps the colour";
  }
}

// Dismissing, fire by fire: the page shown after each fire (empty once the tutorial is over).
TEST_F(TutorialWindowTest, DismissingEndsTheTutorialOnlyAfterTheLastPage) {
  // Each list has one entry per fire. For {2, 0} the first fire replaces the opening page with
  // LABEL_TUTORIAL2B and returns false, and the second ends the tutorial and returns true. With
  // flag 1 the level opens on its second page, so a single fire is enough.
  const struct {
    int level;
    uint8_t flag;
    std::vector<std::string> pagesAfterEachFire;
  } cases[] = {
      {1, 0, {"LABEL_TUTORIAL1", ""}},
      {2, 0, {"LABEL_TUTORIAL2B", ""}},
      {1, 1, {""}},  // the second page was put up and never dismissed: it opens there
      {2, 1, {""}},
      {3, 0, {""}},
      {3, 1, {""}},  // not consulted past the level 2
      {8, 0, {""}},
      {25, 0, {""}},
      {41, 1, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", flag " + std::to_string(c.flag));
    scene_.Clear();
    ASSERT_TRUE(Show(c.level, c.flag));
    for (size_t fire = 0; fire < c.pagesAfterEachFire.size(); ++fire) {
      const std::string& page = c.pagesAfterEachFire[fire];
      const bool over = page.empty();
      EXPECT_EQ(DismissTutorialWindow(&scene_), over) << "fire " << fire;
      if (over) {
        EXPECT_EQ(Window(), nullptr);
        EXPECT_TRUE(scene_.GetSprites().empty());
        const bool twoPages = c.level == 1 || c.level == 2;
        // Levels 1 and 2 must end with the flag at 0. Elsewhere it keeps the value it came with:
        // {3, 1} and {41, 1} still hold 1 afterwards.
        EXPECT_EQ(g_TutorialSecondPage, twoPages ? 0 : c.flag) << "cleared by the last page only";
      } else {
        EXPECT_EQ(CountTop("tutorial_window"), 1) << "the first page is gone";
        EXPECT_EQ(scene_.GetSprites().size(), 1u);
        EXPECT_EQ(FirstText(), Ostrel::ToWide(page));
        // The flag goes up with the second page, so showing the window again from here would open
        // on that page and not start over.
        EXPECT_EQ(g_TutorialSecondPage, 1);
      }
    }
  }
}

TEST_F(TutorialWindowTest, DismissingLeavesNoSpriteTextureOrReceiverBehind) {
  Ostrel::TextureRecord* window = Texture(L"PD_OP_WINDOW_01");
  Ostrel::TextureRecord* tiles = Texture(L"PD_LEVEL_BLOCKS_ANIMATED");
  Ostrel::TextureRecord* font = Texture(L"PD_Font");
  // The baseline is read after the lookups above, so whatever they hold themselves is already in
  // it and does not blur the comparison at the end.
  const int windowRefs = window->refCount;
  const int tileRefs = tiles->refCount;
  const int fontRefs = font->refCount;

  // Level 2: both pages are put up and dismissed before any texture reached the device, so the
  // sprites that asked for them are gone when the uploads run.
  ASSERT_TRUE(Show(2));
  // The counts have to rise first; without these two checks the final comparison would also pass
  // if the window had taken no references at all.
  EXPECT_GT(window->refCount, windowRefs);
  EXPECT_GT(tiles->refCount, tileRefs);
  ASSERT_FALSE(DismissTutorialWindow(&scene_));
  ASSERT_TRUE(DismissTutorialWindow(&scene_));
  Ostrel::TextureManager::GetInstance()->ProcessUploads();
  Advance(2000);
  EXPECT_TRUE(scene_.GetSprites().empty());
  EXPECT_EQ(window->refCount, windowRefs);
  EXPECT_EQ(tiles->refCount, tileRefs);
  EXPECT_EQ(font->refCount, fontRefs);
}

TEST_F(TutorialWindowTest, DismissingWithoutAWindowIsSafe) {
  // Nothing to remove on a one-page level: over.
  g_CurrentLevel = 3;
  EXPECT_TRUE(DismissTutorialWindow(&scene_));
  EXPECT_TRUE(DismissTutorialWindow(nullptr));
  // Without a scene the second page cannot be shown, so it is not waited for.
  g_CurrentLevel = 1;
  g_TutorialSecondPage = 0;
  // With a scene and its window, this state (level 1, flag 0) leads to the second page and a
  // result of false. Here the result has to be true and the flag has to stay 0, or the caller
  // would wait for a page that never appears.
  EXPECT_TRUE(DismissTutorialWindow(nullptr));
  EXPECT_EQ(g_TutorialSecondPage, 0);
  // Other sprites of the scene stay.
  scene_.AddSprite(std::make_unique<Ostrel::SpriteGroup>(), "level_tile");
  g_CurrentLevel = 4;
  EXPECT_TRUE(DismissTutorialWindow(&scene_));
  EXPECT_NE(Top("level_tile"), nullptr);
}

// Seen by a player: every key the tutorial shows has a text in the language file.
TEST_F(TutorialWindowTest, TheLanguageFileHasEveryTutorialText) {
  // In the other tests a label's text is its own key; here the real file must supply the texts.
  // Dropping both singletons discards what they held, and Labels has to exist again before
  // LoadLanguage runs.
  Ostrel::ScriptManager::DestroyInstance();
  Ostrel::Labels::DestroyInstance();
  Ostrel::Labels::GetInstance();  // registers the Lua class the language file calls
  Ostrel::ResourceManager::GetInstance()->LoadLanguage(L"ENGLISH");
  for (const std::string& key : Testing::kTutorialLabels)
    EXPECT_FALSE(Ostrel::Labels::GetInstance()->GetLabel(key).empty()) << key;
  for (int level : {1, 2, 3, 4, 5, 6, 7, 8, 25, 41}) {
    scene_.Clear();
    ASSERT_TRUE(Show(level));
    for (SpriteBase* element : Page()) {
      auto* text = dynamic_cast<TextSprite*>(element);
      if (!text) continue;
      EXPECT_GT(text->GetGlyphCount(), 0u) << "level " << level << ": " << Ostrel::ToNarrow(text->GetText());
      const std::wstring shown = text->GetText();
      // An '&' must be followed by one of the listed letters, and the search goes on past that
      // letter. In "a&Rb&" the '&' at 1 is followed by R and passes; the one at 4 is followed by
      // the terminator that c_str() supplies, which is not in the list, so it is reported.
      for (size_t at = shown.find(L'&'); at != std::wstring::npos; at = shown.find(L'&', at + 2))
        EXPECT_NE(std::wstring(L"BCGMRWYbcgmrwy").find(shown.c_str()[at + 1]), std::wstring::npos)
            << "a stray '&' in level " << level;
    }
  }
}

}  // namespace
