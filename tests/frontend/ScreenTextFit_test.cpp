// Every text of every screen, built from the generated data at 1024 x 768, stays inside the box
// or picture it belongs to: a window's pane, its heading plate, a level button's opening, or the
// window of the game itself; the stars of a level button sit in its star tray; and no wrapped
// text leaves one word alone on the last line of a paragraph.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/render/SceneManager.h"
#include "engine/render/SpriteBase.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/resources/TgaReader.h"
#include "engine/script/Labels.h"
#include "engine/state/StateBase.h"
#include "engine/ui/ComponentBase.h"
#include "engine/ui/UIManager.h"
#include "engine/util/StringUtil.h"
#include "frontend/LevelComponent.h"
#include "frontend/OptionsState.h"
#include "frontend/PlonksFixture.h"
#include "game/GameGlobals.h"
#include "game/HighscoreTable.h"
#include "game/PlayerProfile.h"
#include "game/Tutorial.h"
#include "support/FakeClock.h"

namespace {

struct Box {
  float left, bottom, right, top;
  bool Contains(const Box& b) const {
    return b.left >= left && b.right <= right && b.bottom >= bottom && b.top <= top;
  }
  float CentreX() const { return (left + right) / 2.0f; }
  float CentreY() const { return (bottom + top) / 2.0f; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.bottom << ") - (" << b.right << ", " << b.top << ")";
}

// A point of a sprite's own space in the space its topmost ancestor is drawn in (rotation aside).
void ToTop(const Ostrel::SpriteBase* sprite, float& x, float& y) {
  for (const Ostrel::SpriteBase* s = sprite; s; s = s->GetParent()) {
    x = s->scaleX * (s->x + x);
    y = s->scaleY * (s->y + y);
  }
}

Box ToTop(const Ostrel::SpriteBase* sprite, Box b) {
  ToTop(sprite, b.left, b.bottom);
  ToTop(sprite, b.right, b.top);
  return b;
}

Box QuadBox(const Ostrel::SpriteBase* sprite) {
  const float* q = sprite->GetQuad();
  return ToTop(sprite, {q[0], q[1], q[6], q[7]});
}

// The glyph cells of every visible character, blanks aside.
Box TextBox(const Ostrel::TextSprite* text) {
  const std::wstring shown = text->GetText();
  Box box{1e9f, 1e9f, -1e9f, -1e9f};
  for (size_t i = 0; i < text->GetGlyphCount() && i < shown.size(); ++i) {
    const Ostrel::TextureSprite* glyph = text->GetGlyph(i);
    if (std::iswspace(shown[i]) || glyph->GetWidth() <= 0.0f || !glyph->IsVisible()) continue;
    const float* q = glyph->GetQuad();
    const Box cell{glyph->x + q[0], glyph->y + q[1], glyph->x + q[6], glyph->y + q[7]};
    box = {std::min(box.left, cell.left), std::min(box.bottom, cell.bottom), std::max(box.right, cell.right),
           std::max(box.top, cell.top)};
  }
  return ToTop(text, box);
}

// A region of a generated picture: the run of texels that pass a test, down the picture's middle
// column (or the given one) and along the row through the middle of that run, in fractions of
// the picture's width from the left and of its height from the top.
struct Region {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class Art {
 public:
  explicit Art(const std::string& texture)
      : image_(Ostrel::LoadTGA(Ostrel::ToWide(std::string(PD_DATA_DIR) + "/textures/" + texture + ".tga"))) {
    EXPECT_GT(image_.width, 0) << texture;
  }
  // The first run from the top of the column (at or below `from`, in texels) whose texels pass.
  template <class Test>
  Region Find(Test test, int column = -1, int from = 0) const {
    Region r;
    if (image_.width <= 0) return r;
    if (column < 0) column = image_.width / 2;
    int top = from;
    while (top < image_.height && !test(At(column, top))) ++top;
    int bottom = top;
    while (bottom < image_.height && test(At(column, bottom))) ++bottom;
    const int row = (top + bottom) / 2;
    int left = column, right = column;
    while (left > 0 && test(At(left - 1, row))) --left;
    while (right < image_.width && test(At(right, row))) ++right;
    r = {static_cast<float>(left) / image_.width, static_cast<float>(top) / image_.height,
         static_cast<float>(right) / image_.width, static_cast<float>(bottom) / image_.height};
    return r;
  }
  // The smallest box round every texel that passes.
  template <class Test>
  Region Bounds(Test test) const {
    int left = image_.width, top = image_.height, right = 0, bottom = 0;
    for (int y = 0; y < image_.height; ++y) {
      for (int x = 0; x < image_.width; ++x) {
        if (!test(At(x, y))) continue;
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
    if (right == 0) return {};
    return {static_cast<float>(left) / image_.width, static_cast<float>(top) / image_.height,
            static_cast<float>(right) / image_.width, static_cast<float>(bottom) / image_.height};
  }
  int Height() const { return image_.height; }

  struct Texel {
    int r, g, b, a;
  };
  Texel At(int x, int y) const {
    const uint8_t* p =
        image_.pixels.get() + (static_cast<size_t>(image_.height - 1 - y) * image_.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  Ostrel::ImageData image_;
};

// The part of a picture's box that a region covers.
Box Part(const Box& picture, const Region& r) {
  const float w = picture.right - picture.left;
  const float h = picture.top - picture.bottom;
  return {picture.left + r.left * w, picture.top - r.bottom * h, picture.left + r.right * w,
          picture.top - r.top * h};
}

bool Near(Art::Texel t, int r, int g, int b) {
  return t.a == 255 && std::abs(t.r - r) < 8 && std::abs(t.g - g) < 8 && std::abs(t.b - b) < 8;
}

// The menu window: the dark pane inside its frame, and the brass plate along the top that
// carries the heading; looked for beside the rivet at the top's middle.
constexpr int kWindowColumn = 256 + 20;
const Region& PaneRegion() {
  static const Region r =
      Art("PD_OP_WINDOW_01").Find([](Art::Texel t) { return Near(t, 0x14, 0x18, 0x20); }, kWindowColumn);
  return r;
}
const Region& PlateRegion() {
  static const Region r =
      Art("PD_OP_WINDOW_01").Find([](Art::Texel t) { return t.a > 0 && t.r - t.b > 40; }, kWindowColumn);
  return r;
}
Box Pane(const Box& window) { return Part(window, PaneRegion()); }
Box Plate(const Box& window) { return Part(window, PlateRegion()); }

// The level display: the clear opening over the thumbnail, and the star tray below it.
const Region& OpeningRegion() {
  static const Region r = Art("PD_OP_L_DISPLAY").Find([](Art::Texel t) { return t.a == 0; });
  return r;
}
const Region& TrayRegion() {
  static const Region r = [] {
    const Art art("PD_OP_L_DISPLAY");
    return art.Find([](Art::Texel t) { return Near(t, 0xb8, 0xb8, 0xb8); }, -1,
                    static_cast<int>(OpeningRegion().bottom * art.Height()));
  }();
  return r;
}
// The star itself, without its faint glow.
const Region& StarRegion() {
  static const Region r = Art("PD_STAR").Bounds([](Art::Texel t) { return t.a >= 200; });
  return r;
}
Box Opening(const Box& display) { return Part(display, OpeningRegion()); }
Box StarTray(const Box& display) { return Part(display, TrayRegion()); }

const Box kGameWindow{-512.0f, -384.0f, 512.0f, 384.0f};

enum class Fit {
  kInside,   // every glyph cell inside the box
  kOnPlate,  // as wide as the plate at most, centred on it and its middle line on it
  kAcross,   // inside the box from left to right (a text that scrolls through it)
};

struct Shown {
  const Ostrel::TextSprite* text;
  std::string where;  // the component or sprite it hangs from
};

// Every visible text under a sprite, with the name of the topmost sprite.
void Collect(const Ostrel::SpriteBase* sprite, const std::string& where, std::vector<Shown>& out) {
  if (!sprite->IsVisible()) return;
  if (const auto* text = dynamic_cast<const Ostrel::TextSprite*>(sprite)) {
    if (text->GetAlpha() > 0.0f && !text->GetText().empty()) out.push_back({text, where});
  }
  for (const Ostrel::SpriteBase* child : sprite->GetChildren()) Collect(child, where, out);
}

std::vector<Shown> Texts(Ostrel::StateBase* screen) {
  std::vector<Shown> out;
  Ostrel::UIManager* ui = screen->GetUI();
  for (size_t i = 0; i < ui->GetCount(); ++i) {
    Ostrel::ComponentBase* component = ui->GetAt(i);
    if (component && component->GetSprite())
      Collect(component->GetSprite(), component->GetSprite()->GetName(), out);
  }
  for (const Ostrel::SpriteBase* sprite : screen->GetScene()->GetSprites())
    Collect(sprite, sprite->GetName(), out);
  return out;
}

// The line of a wrapped paragraph that holds one word only, or -1.
int LoneWordLine(const Ostrel::TextSprite* text) {
  const std::wstring shown = text->GetText();
  const auto& lines = text->GetLines();
  for (size_t k = 1; k < lines.size(); ++k) {
    const bool endsParagraph = lines[k].end >= shown.size() || shown[lines[k].end] == L'\n';
    const bool wrapped = shown[lines[k].first - 1] != L'\n';
    if (!endsParagraph || !wrapped) continue;
    const std::wstring line = shown.substr(lines[k].first, lines[k].end - lines[k].first);
    if (line.find(L' ') == std::wstring::npos) return static_cast<int>(k);
  }
  return -1;
}

struct Rule {
  std::function<bool(const Shown&)> matches;
  std::function<Box()> box;  // null: no box could be found
  Fit fit = Fit::kInside;
  std::string what;
};

std::function<bool(const Shown&)> Label(const char* key, const std::wstring& suffix = L"") {
  return [key, suffix](const Shown& s) { return s.text->GetText() == Ostrel::Labels::Get(key) + suffix; };
}
std::function<bool(const Shown&)> From(const std::string& where) {
  return [where](const Shown& s) { return s.where == where; };
}
std::function<bool(const Shown&)> Any() {
  return [](const Shown&) { return true; };
}

class ScreenTextFitTest : public Testing::PlonksFixture {
 protected:
  void SetUp() override {
    std::copy(std::begin(g_LevelStars), std::end(g_LevelStars), std::begin(stars_));
    std::copy(std::begin(g_LevelUnlocked), std::end(g_LevelUnlocked), std::begin(unlocked_));
    level_ = g_CurrentLevel;
    PlonksFixture::SetUp();
    Start("");
    WaitForSwitch();
  }
  // The screens' globals as the other tests expect them.
  void TearDown() override {
    PlonksFixture::TearDown();
    std::copy(std::begin(stars_), std::end(stars_), std::begin(g_LevelStars));
    std::copy(std::begin(unlocked_), std::end(unlocked_), std::begin(g_LevelUnlocked));
    g_CurrentLevel = level_;
    g_CarriedScore = 0;
    g_OpenOptionsOnHiscores = 0;
    g_TutorialSecondPage = 0;
  }

  Ostrel::StateBase* Visit(const char* name) {
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    states->ActivateState(name);
    WaitForSwitch();
    Ostrel::StateBase* screen = states->GetCurrent();
    EXPECT_EQ(screen, states->GetState(name)) << name;
    Settle(screen);
    return screen;
  }
  // Long enough for every slide, growth and fade of an Enter, with the pointer away.
  void Settle(Ostrel::StateBase* screen) {
    RunFrames(screen, clock_, 200, [](int) { return std::pair<int, int>{2000, 2000}; });
  }

  Box Component(Ostrel::StateBase* screen, const std::string& name) {
    Ostrel::ComponentBase* component = screen->GetUI()->FindComponent(name);
    if (!component || !component->GetSprite()) {
      ADD_FAILURE() << "no component " << name;
      return {};
    }
    return QuadBox(component->GetSprite());
  }

  // Each shown text must match a rule (the first that matches counts) and fit its box.
  void Check(const std::string& screenName, Ostrel::StateBase* screen, const std::vector<Rule>& rules) {
    Check(screenName, Texts(screen), rules);
  }
  void Check(const std::string& screenName, const std::vector<Shown>& shown, const std::vector<Rule>& rules) {
    for (const Shown& s : shown) {
      const std::string text = Ostrel::ToNarrow(s.text->GetText());
      SCOPED_TRACE(screenName + ": \"" + text + "\" of " + s.where);
      const auto rule = std::find_if(rules.begin(), rules.end(), [&](const Rule& r) { return r.matches(s); });
      if (rule == rules.end()) {
        ADD_FAILURE() << "no box known for this text";
        continue;
      }
      const Box text_box = TextBox(s.text);
      const Box box = rule->box();
      if (rule->fit == Fit::kInside) {
        EXPECT_TRUE(box.Contains(text_box))
            << "the text " << text_box << " leaves " << rule->what << " " << box;
      } else if (rule->fit == Fit::kAcross) {
        EXPECT_TRUE(box.left <= text_box.left && text_box.right <= box.right)
            << "the text " << text_box << " is wider than " << rule->what << " " << box;
      } else {
        EXPECT_LE(text_box.right - text_box.left, box.right - box.left)
            << "the heading " << text_box << " is wider than " << rule->what << " " << box;
        EXPECT_TRUE(box.left <= text_box.CentreX() && text_box.CentreX() <= box.right &&
                    box.bottom <= text_box.CentreY() && text_box.CentreY() <= box.top)
            << "the heading " << text_box << " misses " << rule->what << " " << box;
      }
      // Paragraphs, not the captions of a few words.
      if (s.text->GetTextScale() >= 1.0f && s.text->GetLines().size() >= 3) {
        EXPECT_EQ(LoneWordLine(s.text), -1) << "a word alone on the last line of a paragraph";
      }
    }
  }

  // The rules of the screens in the menu window "window": the heading on its plate, the rest in
  // its pane, and the exit furnace's texts (none) anywhere.
  std::vector<Rule> WindowRules(Ostrel::StateBase* screen, const std::string& headingFrom = "header") {
    return {
        {From(headingFrom), [=, this] { return Plate(Component(screen, "window")); }, Fit::kOnPlate,
         "the plate"},
        {Any(), [=, this] { return Pane(Component(screen, "window")); }, Fit::kInside, "the pane"},
    };
  }

  Testing::FakeClock clock_;
  int32_t stars_[kProfileLevels] = {};
  int32_t unlocked_[kProfileLevels] = {};
  int32_t level_ = 1;
};

TEST_F(ScreenTextFitTest, MenuWindows) {
  {
    Ostrel::StateBase* login = Visit("login");
    Check("login", login, WindowRules(login));
  }
  {
    g_OpenOptionsOnHiscores = 1;
    auto* options = dynamic_cast<OptionsState*>(Visit("optionsstate"));
    ASSERT_NE(options, nullptr);
    Check("options, high scores", options, WindowRules(options));
    options->ShowPage(OptionsState::Page::kCredits);
    Settle(options);
    std::vector<Rule> credits = WindowRules(options);
    credits.insert(credits.begin(), {From("creditsgroup"),
                                     [] {
                                       return Box{-200.0f, -200.0f, 200.0f, 200.0f};
                                     },
                                     Fit::kAcross, "the credits' clip square"});
    Check("options, credits", options, credits);
    options->ShowPage(OptionsState::Page::kSettings);
    Settle(options);
    Check("options", options, WindowRules(options));
  }
  for (int32_t score : {0, 999999}) {
    g_CarriedScore = score;
    Ostrel::StateBase* highscore = Visit("highscore");
    Check(score ? "high score, a new entry" : "high score, none", highscore, WindowRules(highscore));
  }
  {
    Ostrel::StateBase* community = Visit("community");
    std::vector<Rule> rules = WindowRules(community);
    for (const char* bubble : {"bubble1", "bubble2"}) {
      rules.insert(rules.begin(), {From(std::string("bubbletext") + bubble[6]),
                                   [=, this] { return Component(community, bubble); }, Fit::kInside,
                                   std::string("the speech bubble ") + bubble});
    }
    Check("community", community, rules);
  }
}

TEST_F(ScreenTextFitTest, MenusWithoutAWindow) {
  for (const char* name : {"splash", "mainmenu", "selectcharacter", "game_complete"}) {
    Ostrel::StateBase* screen = Visit(name);
    Check(name, screen, {{Any(), [] { return kGameWindow; }, Fit::kInside, "the game's window"}});
  }
}

TEST_F(ScreenTextFitTest, LevelButtons) {
  for (int32_t& stars : g_LevelStars) stars = 3;
  Ostrel::StateBase* screen = Visit("selectlevel");
  std::vector<Rule> rules;
  for (size_t i = 0; i < screen->GetUI()->GetCount(); ++i) {
    auto* button = dynamic_cast<LevelComponent*>(screen->GetUI()->GetAt(i));
    if (!button) continue;
    const std::string name = button->GetName();
    rules.push_back({From(name), [=] { return Opening(QuadBox(button)); }, Fit::kInside, "its opening"});
    SCOPED_TRACE(name);
    int shownStars = 0;
    for (const Ostrel::SpriteBase* child : button->GetChildren()) {
      const auto* star = dynamic_cast<const Ostrel::TextureSprite*>(child);
      if (!star || child->GetName() == "thumb" || child->GetName() == "lock" || !child->IsVisible()) continue;
      ++shownStars;
      const Box shape = Part(QuadBox(star), StarRegion());
      EXPECT_TRUE(StarTray(QuadBox(button)).Contains(shape))
          << "the star " << shape << " leaves the tray " << StarTray(QuadBox(button));
    }
    EXPECT_EQ(shownStars, 3);
  }
  ASSERT_EQ(rules.size(), 8u);
  rules.push_back({Any(), [] { return kGameWindow; }, Fit::kInside, "the game's window"});
  Check("selectlevel", screen, rules);
}

TEST_F(ScreenTextFitTest, GameHud) {
  g_CurrentLevel = 9;  // no tutorial
  Ostrel::StateBase* game = Visit("game");
  const auto onScaffold = [](const Shown& s) {
    return s.text->GetParent() && s.text->GetParent()->GetName() == "scaffold";
  };
  Check(
      "game", game,
      {
          // Slid up out of the window while there are no scaffolds.
          {onScaffold,
           [] {
             return Box{-1e9f, -1e9f, 1e9f, 1e9f};
           },
           Fit::kInside, "anywhere"},
          {From("timeframe"), [=, this] { return Component(game, "timeframe"); }, Fit::kInside, "its frame"},
          {From("hudframe"), [=, this] { return Component(game, "hudframe"); }, Fit::kInside, "its frame"},
          {Any(), [] { return kGameWindow; }, Fit::kInside, "the game's window"},
      });
}

TEST_F(ScreenTextFitTest, TutorialPages) {
  // The game's scene draws the window through a camera of its own: the page is checked against
  // the window alone, in the window's own units.
  Ostrel::SceneManager* scene = Visit("mainmenu")->GetScene();
  struct Page {
    int32_t level;
    uint8_t second;
  } pages[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0},  {4, 0},
               {5, 0}, {6, 0}, {7, 0}, {8, 0}, {25, 0}, {41, 0}};
  for (const Page& page : pages) {
    g_CurrentLevel = page.level;
    g_TutorialSecondPage = page.second;
    scene->Clear();
    ASSERT_TRUE(ShowTutorialWindow(scene));
    Ostrel::SpriteBase* window = scene->FindSprite("tutorial_window");
    ASSERT_NE(window, nullptr);
    for (int frame = 0; frame < 100; ++frame) {
      clock_.Advance(16);
      window->Update(16.0);
    }
    const std::string name = "tutorial " + std::to_string(page.level) + (page.second ? ", second page" : "");
    std::vector<Shown> shown;
    Collect(window, window->GetName(), shown);
    EXPECT_FALSE(shown.empty()) << name;
    Check(name, shown,
          {
              {Label("LABEL_CONTROLS"), [=] { return Plate(QuadBox(window)); }, Fit::kOnPlate, "the plate"},
              {Any(), [=] { return Pane(QuadBox(window)); }, Fit::kInside, "the pane"},
          });
  }
  scene->Clear();
}

}  // namespace
