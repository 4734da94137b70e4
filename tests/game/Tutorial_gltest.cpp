// The level 2 tutorial in a window, over a fixture level loaded from the generated data: the
// helpers on the three goals, the first page, the second page, and the level alone once the
// tutorial is over. Checked with pixels; every frame is saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/SceneManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/script/Labels.h"
#include "game/BlockGrid.h"
#include "game/GameGlobals.h"
#include "game/LevelLoader.h"
#include "game/PlayerProfile.h"
#include "game/Tutorial.h"
#include "support/FakeClock.h"
#include "support/SceneProbe.h"
#include "support/ScratchDir.h"

using Testing::kBackground;
using Testing::ProbeScreen;

namespace {

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }
int Red(uint32_t rgb) { return Channel(rgb, 16); }
int Green(uint32_t rgb) { return Channel(rgb, 8); }
int Blue(uint32_t rgb) { return Channel(rgb, 0); }

bool Differs(uint32_t a, uint32_t b, int by = 24) {
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > by) return true;
  return false;
}
bool Lit(uint32_t rgb) { return Differs(rgb, kBackground); }
// The text glyphs are white (shaded a little at the bottom); the window's inside is near black.
bool Whitish(uint32_t rgb) { return Red(rgb) > 170 && Green(rgb) > 170 && Blue(rgb) > 170; }

template <typename Test>
int Count(const ProbeScreen& p, int x0, int y0, int x1, int y1, Test test) {
  int count = 0;
  for (int x = x0; x <= x1; x += 2)
    for (int y = y0; y <= y1; y += 2) count += test(p.PixelAt(x, y));
  return count;
}

// The centre of a column of the fixture level on the probe's plane.
int CentreX(int col) { return (col - 10) * 64 + 32; }

}  // namespace

TEST(TutorialOnScreen, TheLevelTwoPagesShowOverTheLevelAndGoOnFire) {
  if (!std::filesystem::exists(std::string(PD_DATA_DIR) + "/sprites/PD_HELPERS.sdt"))
    GTEST_SKIP() << "no generated data in " << PD_DATA_DIR;
  namespace fs = std::filesystem;
  Testing::ScratchDir dir;
  fs::create_directories(dir.Path() + "/data/levels");
  for (const auto& entry : fs::directory_iterator(PD_DATA_DIR))
    if (entry.path().filename() != "levels")
      fs::create_symlink(entry.path(), dir.Path() + "/data/" + entry.path().filename().string());
  fs::copy_file(std::string(PD_SOURCE_DIR) + "/tests/fixtures/levels/tutorial_goals.lvl",
                dir.Path() + "/data/levels/level02.lvl");
  Ostrel::ResourceManager::GetInstance()->useLooseFiles = true;
  Testing::FakeClock clock(100000);
  g_CurrentLevel = 2;
  g_TutorialSecondPage = 0;
  g_HelpersOff = 0;
  EmptyGrid();
  auto loader = std::make_unique<LevelLoader>();

  auto build = [&loader](Ostrel::SceneManager* scene) {
    Ostrel::Labels::GetInstance();
    Ostrel::ResourceManager::GetInstance()->LoadLanguage(L"ENGLISH");
    // As the game screen keeps it: drawn in the order of adding, the window last.
    scene->sortEnabled = false;
    std::vector<LevelWeight> weights;
    std::vector<LevelParallax> parallax;
    std::wstring background;
    int32_t col = 0, row = 0, time = 0;
    ASSERT_TRUE(loader->LoadLevel(L"level02", scene, weights, parallax, background, col, row, time));
    ShowGoalHelpers(scene);
    ASSERT_TRUE(ShowTutorialWindow(scene));
  };
  // The window has grown open and every element has faded in.
  auto settle = [&clock](ProbeScreen& p) {
    clock.Advance(1200);
    p.GetScene()->Update(0.0);
  };

  // What the level shows where the window is not: kept from the first frame, compared at the end.
  const std::vector<std::pair<int, int>> outside = {{-400, 300}, {400, 300}, {-420, -160}, {440, -100},
                                                    {0, -290},   {-450, 0},  {0, 330}};
  std::map<std::pair<int, int>, uint32_t> seenOutside;
  const std::pair<int, int> ledgeInside{280, -160};  // the ledge, under the window's right part
  uint32_t ledgeUnderWindow = 0;

  auto helpers = [](ProbeScreen& p) {
    // Targets on the three goals; arrows beside the right (to its left) and left goal (to its
    // right) and above the vertical one, over empty background.
    for (int col : {5, 14, 17})
      EXPECT_GT(Count(p, CentreX(col) - 16, -304, CentreX(col) + 16, -272, Lit), 60);
    // The arrows' centres: 64 left of the right goal's corner, 128 right of the left goal's, 128
    // above the vertical goal's (they swing by up to 10).
    EXPECT_GT(Count(p, -404, -300, -364, -276, Lit), 60) << "arrow of the right goal";
    EXPECT_GT(Count(p, 364, -300, 404, -276, Lit), 60) << "arrow of the left goal";
    EXPECT_GT(Count(p, 468, -212, 492, -172, Lit), 60) << "arrow of the vertical goal";
    p.ExpectColor(-384, -220, kBackground, 8, "above the arrows");
  };

  auto firstPage = [&](ProbeScreen& p) {
    settle(p);
    p.DrawScene();
    p.SaveFrame("page1");
    helpers(p);
    // The four colour tiles above the text, in their colours.
    const uint32_t green = p.PixelAt(-260, 170), yellow = p.PixelAt(-196, 170), pink = p.PixelAt(-132, 170),
                   purple = p.PixelAt(-68, 170);
    EXPECT_GT(Green(green), Red(green) + 40) << "green tile";
    EXPECT_GT(Red(yellow), 150) << "yellow tile";
    EXPECT_GT(Green(yellow), 130);
    EXPECT_LT(Blue(yellow), 110);
    EXPECT_GT(Red(pink), 150) << "pink tile";
    EXPECT_GT(Blue(pink), Green(pink));
    EXPECT_GT(Blue(purple), Green(purple) + 40) << "purple tile";
    // White text from the top left of the page down, within the wrap width; nothing to its right.
    EXPECT_GT(Count(p, -280, -100, 220, 140, Whitish), 400) << "the page text";
    EXPECT_EQ(Count(p, 240, -20, 300, 100, Whitish), 0) << "the text wraps inside the window";
    EXPECT_GT(Count(p, -70, -212, 70, -188, Lit), 40) << "the press-fire notice";
    // The window: its light frame at the right edge, and the ledge darkened behind it.
    EXPECT_GT(Count(p, 299, -60, 311, 60, Lit), 30) << "the window's frame";
    ledgeUnderWindow = p.PixelAt(ledgeInside.first, ledgeInside.second);
    for (const auto& at : outside) seenOutside[at] = p.PixelAt(at.first, at.second);
  };

  auto fire = [](ProbeScreen& p) {
    EXPECT_FALSE(DismissTutorialWindow(p.GetScene())) << "level 2 has a second page";
    EXPECT_EQ(g_TutorialSecondPage, 1);
  };

  auto secondPage = [&](ProbeScreen& p) {
    settle(p);
    p.DrawScene();
    p.SaveFrame("page2");
    helpers(p);
    EXPECT_EQ(Count(p, -270, 160, -50, 180, [](uint32_t c) { return Green(c) > Red(c) + 40; }), 0)
        << "the first page's tiles are gone";
    EXPECT_GT(Count(p, -280, 40, 220, 200, Whitish), 300) << "the text, from the top";
    EXPECT_GT(Count(p, -250, -168, 250, -10, Lit), 2000) << "the bum-break picture under it";
    EXPECT_GT(Count(p, -70, -212, 70, -188, Lit), 40) << "the press-fire notice";
  };

  auto over = [](ProbeScreen& p) {
    EXPECT_TRUE(DismissTutorialWindow(p.GetScene()));
    EXPECT_EQ(g_TutorialSecondPage, 0);
  };

  auto levelOnly = [&](ProbeScreen& p) {
    settle(p);
    p.DrawScene();
    p.SaveFrame("dismissed");
    helpers(p);
    EXPECT_EQ(Count(p, -280, -100, 220, 200, Whitish), 0) << "no page text";
    EXPECT_EQ(Count(p, -70, -212, 70, -188, Whitish), 0) << "no notice";
    EXPECT_EQ(Count(p, 299, -60, 311, 60, Lit), 0) << "no window frame";
    p.ExpectColor(0, 0, kBackground, 8, "the middle of the field is empty");
    EXPECT_TRUE(Differs(p.PixelAt(ledgeInside.first, ledgeInside.second), ledgeUnderWindow, 8))
        << "the ledge was seen through the translucent window";
    for (const auto& at : outside)
      p.ExpectColor(at.first, at.second, seenOutside[at], 6, "the level outside the window is unchanged");
    // The level's texture goes before the window does, as when the game screen is left.
    p.GetScene()->Clear();
    loader.reset();
  };

  ASSERT_TRUE(Testing::RunSceneProbe("tutorial", build,
                                     {[](ProbeScreen&) {}, firstPage, fire, secondPage, over, levelOnly}));
  EmptyGrid();
  g_CurrentLevel = 0;
}
