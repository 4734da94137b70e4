/*
 * Builds the sprites that teach the player: animated markers at the goals, and a window whose page
 * is chosen by level and page flag. ShowTutorialWindow fills a group inside the window and gives
 * the window to the scene under a fixed name, by which DismissTutorialWindow removes it. The two
 * share g_TutorialSecondPage: dismissing the first page of a two-page level sets it and opens the
 * second, and dismissing that one clears it. Sprites are set up through raw pointers while
 * ownership moves to their parent or the scene.
 */
#include "game/Tutorial.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/FadeEffect.h"
#include "engine/effects/PulseEffect.h"
#include "engine/effects/SizeEffect.h"
#include "engine/effects/SpinnerEffect.h"
#include "engine/effects/SwingEffect.h"
#include "engine/effects/TextFadeEffect.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/Color.h"
#include "engine/render/SceneManager.h"
#include "engine/render/SpriteGroup.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureSprite.h"
#include "engine/script/Labels.h"
#include "game/BlockGrid.h"
#include "game/BlockType.h"
#include "game/GameGlobals.h"
#include "game/PlayerProfile.h"

namespace {

constexpr const char* kWindowName = "tutorial_window";
constexpr int32_t kLastLevelWithHelpers = 8;
// Page elements fade in once the window has grown open.
constexpr float kElementFadeMs = 500.0f;
// Kept above the 500 ms that ShowTutorialWindow gives the window to grow. With both values as they
// are, the page starts to appear 100 ms after the window is open and is fully visible at 1100 ms.
constexpr float kElementDelayMs = 600.0f;
// A left-aligned page starting at x -280 reaches at most x 220, and a centred one spans -250 to
// 250; both fit the 640-wide window.
constexpr float kTextWrap = 500.0f;
// The window's heading plate stands 220 above the middle and its pane ends 225 below it: the
// pages that begin high begin under the plate, and the pictures at the bottom stand above the
// notice, which swings above the pane's bottom edge.
constexpr float kHeadingY = 220.0f;
constexpr float kHighPageTop = 186.0f;
constexpr float kPictureBottom = -172.0f;
constexpr float kNoticeY = -200.0f;

struct PagePicture {
  const wchar_t* sheet;
  const wchar_t* sprite;
  float x;
  float y;
  bool mirrored = false;
  bool bottomCentre = false;  // anchored at its bottom centre instead of its centre
};

// Stores the label's key rather than its text; AddTextPage looks the text up whenever a page is
// built.
struct TextPage {
  int32_t level;
  bool secondPage;
  const char* key;
  int32_t anchorH;  // the text's top edge is at y: 0 left edge at x, 1 centred on x
  float x;
  float y;
  std::vector<PagePicture> pictures;
};

// A row of block pictures, 64 apart, starting at x -260.
std::vector<PagePicture> Row(const wchar_t* sheet, std::initializer_list<const wchar_t*> sprites) {
  std::vector<PagePicture> row;
  float x = -260.0f;
  for (const wchar_t* sprite : sprites) {
    row.push_back({sheet, sprite, x, 170.0f});
    // Four sprites land at x -260, -196, -132 and -68. Their centres are at y 170, so a text below
    // them starts at 150 instead of kHighPageTop.
    x += 64.0f;
  }
  return row;
}

// Every text page; the first page of level 1 is the controls page.
const std::vector<TextPage>& TextPages() {
  // Built on the first call and never changed afterwards, which keeps the pointers handed out by
  // FindTextPage valid.
  static const std::vector<TextPage> pages = {
      {1,
       true,
       "LABEL_TUTORIAL1",
       1,
       0,
       150,
       {{L"PD_LEVEL_BLOCKS_ANIMATED", L"ID_LVL_GOAL_PLUNGER", -260, 170, true}}},
      {2, false, "LABEL_TUTORIAL2A", 0, -280, 150,
       Row(L"PD_LEVEL_BLOCKS_ANIMATED",
           {L"ID_LVL_GREEN", L"ID_LVL_YELLOW", L"ID_LVL_PINK", L"ID_LVL_PURPLE"})},
      {2,
       true,
       "LABEL_TUTORIAL2B",
       0,
       -280,
       kHighPageTop,
       {{L"PD_TUT_GRAPHICS", L"ID_TUTORIAL_GRAPHIC_BUMBREAK", 0, kPictureBottom, false, true}}},
      {3,
       false,
       "LABEL_TUTORIAL3",
       0,
       -280,
       kHighPageTop,
       {{L"PD_TUT_GRAPHICS", L"ID_TUTORIAL_GRAPHIC_KICK", 0, kPictureBottom, false, true}}},
      {4, false, "LABEL_TUTORIAL4", 0, -280, 150,
       Row(L"PD_BLOCKS", {L"ID_SCAFFOLD_T5", L"ID_SCAFFOLD_T4", L"ID_SCAFFOLD_T3"})},
      {5, false, "LABEL_TUTORIAL5", 0, -280, 150, Row(L"PD_BLOCKS_ANIMATED", {L"ID_FART"})},
      {6, false, "LABEL_TUTORIAL6", 0, -280, 150, Row(L"PD_BLOCKS", {L"ID_STAR"})},
      {7, false, "LABEL_TUTORIAL7", 0, -280, 150, Row(L"PD_BLOCKS", {L"ID_ROCKET"})},
      {8, false, "LABEL_TUTORIAL8", 1, 0, kHighPageTop, {}},
      {25, false, "LABEL_TUTORIAL25", 0, -280, 150, Row(L"PD_BLOCKS", {L"ID_PARABOMB"})},
      {41, false, "LABEL_TUTORIAL41", 0, -280, 150, Row(L"PD_BLOCKS", {L"ID_BOMB"})},
  };
  return pages;
}

// The suffix names the key and is appended to the label's text; an empty suffix marks the line as
// the heading, which AddControlsPage colours yellow.
struct ControlLine {
  float y;
  const char* key;
  const wchar_t* suffix;
};

constexpr ControlLine kControls[] = {
    {kHeadingY, "LABEL_CONTROLS", L""},
    {80, "LABEL_CONTROLS_MOVELEFT", L" - LEFT"},
    {40, "LABEL_CONTROLS_MOVERIGHT", L" - RIGHT"},
    {0, "LABEL_CONTROLS_JUMP", L" - UP"},
    {-40, "LABEL_CONTROLS_BUMBREAK", L" - DOWN"},
    {-80, "LABEL_CONTROLS_KICK", L" - CTRL"},
    {-120, "LABEL_CONTROLS_FIRE", L" - SPACE"},
};

// The levels 1 and 2 have two pages; the flag picks the second.
bool HasTwoPages(int32_t level) { return level == 1 || level == 2; }

std::unique_ptr<Ostrel::TextureSprite> Picture(const wchar_t* sheet, const wchar_t* sprite) {
  auto picture = std::make_unique<Ostrel::TextureSprite>();
  Ostrel::TextureParams params;
  picture->SetSprite(sheet, sprite, params, true);
  return picture;
}

// A page text in PD_Font, fading in after the window has opened.
std::unique_ptr<Ostrel::TextSprite> PageText(const std::wstring& text, float x, float y) {
  auto sprite = std::make_unique<Ostrel::TextSprite>();
  sprite->SetFont(L"PD_Font");
  sprite->SetText(text);
  sprite->SetPosition({x, y, 0.0f});
  return sprite;
}

// The effect keeps working after the caller moves the unique_ptr into a group, because the move
// changes the owner and not the sprite's address.
void FadeIn(Ostrel::TextSprite* text) {
  text->AddEffect(
      std::make_unique<Ostrel::TextFadeEffect>(text, kElementFadeMs, kElementDelayMs, 0.0f, 1.0f));
}

void AddControlsPage(Ostrel::SpriteBase* group) {
  for (const ControlLine& line : kControls) {
    auto text = PageText(Ostrel::Labels::Get(line.key) + line.suffix, 0.0f, line.y);
    if (line.suffix[0] == L'\0') text->SetColor(Ostrel::Color::Yellow());
    FadeIn(text.get());
    group->AddChild(std::move(text), "");
  }
}

void AddTextPage(Ostrel::SpriteBase* group, const TextPage& page) {
  auto owned = std::make_unique<Ostrel::TextSprite>();
  Ostrel::TextSprite* text = owned.get();
  text->SetFont(L"PD_Font");
  text->SetWrapWidth(kTextWrap);
  text->SetText(Ostrel::Labels::Get(page.key));
  text->SetAnchor(page.anchorH, 0);
  text->SetPosition({page.x, page.y, 0.0f});
  FadeIn(text);
  group->AddChild(std::move(owned), "");

  for (const PagePicture& shown : page.pictures) {
    auto picture = Picture(shown.sheet, shown.sprite);
    if (shown.mirrored) picture->SetFlip(true);
    // With this anchor y is the picture's foot, so pictures of different heights all stand on
    // kPictureBottom.
    if (shown.bottomCentre) picture->SetAnchor(1, 2);
    picture->SetPosition({shown.x, shown.y, 0.0f});
    picture->AddEffect(
        std::make_unique<Ostrel::FadeEffect>(picture.get(), kElementFadeMs, kElementDelayMs, 0.0f, 1.0f));
    group->AddChild(std::move(picture), "");
  }
}

// Null means there is no text page, as for level 9. Level 1 without the flag gives null too, so
// the caller must handle the controls page first.
const TextPage* FindTextPage(int32_t level, bool secondPage) {
  for (const TextPage& page : TextPages()) {
    if (page.level == level && page.secondPage == secondPage) return &page;
  }
  return nullptr;
}

}  // namespace

void ShowGoalHelpers(Ostrel::SceneManager* scene) {
  if (!scene || g_HelpersOff != 0 || g_CurrentLevel > kLastLevelWithHelpers) return;
  for (int col = 0; col < kGridColumns; ++col) {
    for (int row = 0; row < kGridRows; ++row) {
      const GridCell& cell = CellAt(col, row);
      // A goal cell without a sprite is skipped, since the helpers take their position from it.
      if ((cell.type != GOAL_LEFT && cell.type != GOAL_RIGHT && cell.type != GOAL_VERTICAL) || !cell.sprite)
        continue;
      // The tile's bottom-left corner.
      const float x = cell.sprite->x;
      const float y = cell.sprite->y;

      auto target = Picture(L"PD_HELPERS", L"ID_HELPER_TARGET");
      // Adding 32 both ways leads from the corner to the middle of a 64-unit tile. The arrows
      // below keep 96 units from that middle: for a tile at x 0 the target is at 32, the arrow at
      // 128 for a left goal and at -64 for a right one.
      target->SetPosition({x + 32.0f, y + 32.0f, 6.0f});
      target->AddEffect(std::make_unique<Ostrel::PulseEffect>(target.get(), 0.0f, 0.0f, 0.0f, 500.0f, 10.0f));
      target->AddEffect(std::make_unique<Ostrel::FadeEffect>(target.get(), 1000.0f, 0.0f, 0.0f, 1.0f));
      target->AddEffect(std::make_unique<Ostrel::SpinnerEffect>(target.get(), 5000.0f, 0.0f));
      scene->AddSprite(std::move(target), "");

      // The art points right: the left goal is pushed from its right, the vertical one from above.
      auto arrow = Picture(L"PD_HELPERS", L"ID_HELPER_ARROW");
      const bool vertical = cell.type == GOAL_VERTICAL;
      if (cell.type == GOAL_LEFT) {
        arrow->SetPosition({x + 128.0f, y + 32.0f, 6.0f});
        arrow->SetFlip(true);
      } else if (cell.type == GOAL_RIGHT) {
        arrow->SetPosition({x - 64.0f, y + 32.0f, 6.0f});
      } else {
        arrow->SetPosition({x + 32.0f, y + 128.0f, 6.0f});
        // Turns the right-pointing art downwards, towards the goal beneath it.
        arrow->rotation = -90.0f;
      }
      // The flag picks the axis of the swing, so an arrow sways along the direction it points:
      // sideways for the left and right goals, up and down for the vertical one.
      arrow->AddEffect(
          std::make_unique<Ostrel::SwingEffect>(arrow.get(), 0.0f, 0.0f, 0.0f, !vertical, 500.0f, 10.0f));
      arrow->AddEffect(std::make_unique<Ostrel::FadeEffect>(arrow.get(), 1000.0f, 0.0f, 0.0f, 1.0f));
      scene->AddSprite(std::move(arrow), "");
    }
  }
}

// False means no window was opened, either for want of a scene or because the level has no page; a
// caller must not wait for a dismissal then.
bool ShowTutorialWindow(Ostrel::SceneManager* scene) {
  if (!scene) return false;
  const int32_t level = g_CurrentLevel;
  // The flag counts only on levels with two pages, so a value left set cannot hide the single page
  // of level 3.
  const bool secondPage = HasTwoPages(level) && g_TutorialSecondPage != 0;
  const bool controlsPage = level == 1 && !secondPage;
  const TextPage* page = controlsPage ? nullptr : FindTextPage(level, secondPage);
  if (!controlsPage && !page) return false;

  auto window = std::make_unique<Ostrel::TextureSprite>();
  Ostrel::TextureParams params;
  window->SetSprite(L"PD_OP_WINDOW_01", L"", params, false);
  window->SetPosition({0.0f, 0.0f, 0.0f});
  // The pane stops at an alpha of 0.4, so the game stays visible behind the page.
  window->AddEffect(std::make_unique<Ostrel::FadeEffect>(window.get(), 1000.0f, 0.0f, 0.0f, 0.4f));
  window->AddEffect(
      std::make_unique<Ostrel::SizeEffect>(window.get(), 128.0f, 96.0f, 640.0f, 480.0f, 500.0f, 0.0f));

  auto* group = window->AddChild(std::make_unique<Ostrel::SpriteGroup>(), "group");
  if (controlsPage) {
    AddControlsPage(group);
  } else {
    AddTextPage(group, *page);
  }
  // As a child of the window's group the notice goes away with the window and needs no removal of
  // its own.
  ShowPressFireNotice(group);

  scene->AddSprite(std::move(window), kWindowName);
  return true;
}

// True means the tutorial is over, false that another page has just opened. On level 2 the first
// call finds the flag at 0, sets it to 1, shows the second page and returns false; the next call
// finds 1, clears it and returns true.
bool DismissTutorialWindow(Ostrel::SceneManager* scene) {
  // The old window goes first because the second page is added under the same name.
  if (scene) scene->RemoveSprite(kWindowName, nullptr);
  if (!HasTwoPages(g_CurrentLevel)) return true;
  if (g_TutorialSecondPage == 0) {
    // Must be set before ShowTutorialWindow, which reads it to choose the page.
    g_TutorialSecondPage = 1;
    // Without a scene to show it in, the second page is skipped rather than waited for.
    if (ShowTutorialWindow(scene)) return false;
  }
  // Cleared so that the next tutorial on a two-page level begins with its first page again.
  g_TutorialSecondPage = 0;
  return true;
}

void ShowPressFireNotice(Ostrel::SpriteBase* group) {
  if (!group) return;
  auto owned = std::make_unique<Ostrel::TextSprite>();
  Ostrel::TextSprite* notice = owned.get();
  notice->SetFont(L"PD_Heading_Font");
  notice->SetTextScale(0.5f);
  notice->SetPosition({0.0f, kNoticeY, 1.0f});
  notice->SetText(Ostrel::Labels::Get("LABEL_NOTIF_PRESSFIRE"));
  // Uses the same delay and fade time as the page elements, so the notice appears together with
  // them.
  notice->AddEffect(
      std::make_unique<Ostrel::TextFadeEffect>(notice, kElementFadeMs, kElementDelayMs, 0.0f, 1.0f));
  notice->AddEffect(std::make_unique<Ostrel::SwingEffect>(notice, 0.0f, 0.0f, 0.0f, false, 500.0f, 5.0f));
  group->AddChild(std::move(owned), "notif");
}
