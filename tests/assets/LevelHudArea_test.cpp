// No tile of a shipped level lies under the HUD: the time frame, the score frame and the
// level's name, with their contents. The HUD's rectangles are read from the game screen itself once it is in
// place, and carried onto the field through the camera, so a change of the HUD's layout or of the view moves
// the forbidden cells with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/SceneManager.h"
#include "engine/render/SpriteBase.h"
#include "engine/script/Labels.h"
#include "engine/ui/ComponentBase.h"
#include "engine/ui/UIManager.h"
#include "game/BlockGrid.h"
#include "game/GameState.h"
#include "support/LevelReplay.h"

namespace {

namespace fs = std::filesystem;

struct Rect {
  float left, bottom, right, top;
};

// The screen rectangles of a sprite and its children, in UI pixels (the origin at the centre).
void CollectRects(const Ostrel::SpriteBase& sprite, float px, float py, std::vector<Rect>& out) {
  const float x = px + sprite.GetPosition().x, y = py + sprite.GetPosition().y;
  const float* quad = sprite.GetQuad();
  if (sprite.GetWidth() > 0.0f && sprite.GetHeight() > 0.0f)
    out.push_back({x + quad[0], y + quad[1], x + quad[6], y + quad[7]});
  for (const Ostrel::SpriteBase* child : sprite.GetChildren()) CollectRects(*child, x, y, out);
}

struct LevelView {
  std::vector<std::pair<int, int>> tiles;  // cells holding a level tile at the start
  std::set<std::pair<int, int>> hudCells;  // cells the HUD covers on screen
  bool hudSeen = false;
};

// The longest word for "Level" among the shipped languages, so the level's name is as wide as it
// gets (the replay loads no language of its own).
std::wstring LongestLevelLabel() {
  std::wstring longest;
  const std::regex label("AddLabel\\(\"LABEL_NOTIF_LEVEL\", \"([^\"]*)\"\\)");
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(PD_SOURCE_DIR) / "assets" / "languages")) {
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    std::smatch match;
    if (std::regex_search(source, match, label) && static_cast<size_t>(match[1].length()) > longest.size())
      longest.assign(match[1].first, match[1].second);
  }
  return longest;
}

LevelView Look(const fs::path& levelFile, int level) {
  LevelView view;
  Testing::ReplayOptions options;
  options.dataDir = PD_DATA_DIR;
  options.levelFile = levelFile.string();
  options.level = level;
  std::string error;
  // Dismisses the tutorial pages and the intro, then waits for the HUD to settle.
  EXPECT_TRUE(
      Testing::ParseReplayScript("10 tap fire\n40 tap fire\n70 tap fire\nend 400\n", options.script, error));
  options.onFrame = [&](int frame, GameState& game) {
    if (frame == 0) {
      for (int col = 0; col < 20; ++col)
        for (int row = 0; row < 15; ++row)
          if (CellAt(col, row).sprite) view.tiles.push_back({col, row});
    }
    if (view.hudSeen || frame < 250 || game.GetPhase() != GamePhase::Playing) return;
    view.hudSeen = true;
    std::vector<Rect> rects;
    for (const char* name : {"timeframe", "hudframe", "level"}) {
      Ostrel::ComponentBase* component = game.GetUI()->FindComponent(name);
      EXPECT_NE(component, nullptr) << name;
      if (component) CollectRects(*component->GetSprite(), 0.0f, 0.0f, rects);
    }
    // The field is the plane z = 0 seen from the eye straight ahead, the near plane one unit
    // in front of it shown pixel for pixel: a field point lies at (p - eye) / eye z on screen.
    const Ostrel::Camera& camera = *game.GetScene()->GetCamera();
    EXPECT_EQ(camera.target.x, camera.eye.x);
    EXPECT_EQ(camera.target.y, camera.eye.y);
    const float scale = 1.0f / camera.eye.z;
    for (int col = 0; col < 20; ++col) {
      for (int row = 0; row < 15; ++row) {
        const Rect cell{((col - 10) * 64 - camera.eye.x) * scale, ((row - 7) * 64 - camera.eye.y) * scale,
                        ((col - 9) * 64 - camera.eye.x) * scale, ((row - 6) * 64 - camera.eye.y) * scale};
        // A frame's edge that only grazes a cell, over a quarter of it or less, leaves it free.
        float covered = 0.0f;
        for (const Rect& r : rects) {
          covered = std::max(covered,
                             std::max(0.0f, std::min(r.right, cell.right) - std::max(r.left, cell.left)) *
                                 std::max(0.0f, std::min(r.top, cell.top) - std::max(r.bottom, cell.bottom)));
        }
        // Whole square pixels, so that an edge exactly on a quarter does not count by rounding.
        const float quarter = (cell.right - cell.left) * (cell.top - cell.bottom) / 4.0f;
        if (std::round(covered) > std::round(quarter)) view.hudCells.insert({col, row});
      }
    }
  };
  const Testing::ReplayOutcome outcome = Testing::PlayLevelReplay(options);
  EXPECT_NE(outcome.result, Testing::ReplayResult::LoadFailed);
  return view;
}

TEST(LevelFiles, NoTileLiesUnderTheHud) {
  const fs::path levels = fs::path(PD_SOURCE_DIR) / "assets" / "levels";
  const std::wstring word = LongestLevelLabel();
  ASSERT_FALSE(word.empty());
  Ostrel::Labels::GetInstance()->SetLabel("LABEL_NOTIF_LEVEL", word);
  int looked = 0;
  for (int level = 1; level <= 48; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.lvl", level);
    if (!fs::exists(levels / name)) continue;
    SCOPED_TRACE(name);
    const LevelView view = Look(levels / name, level);
    ASSERT_TRUE(view.hudSeen) << "the level never came to play";
    // The HUD covers the top of the field: the time frame's and the score frame's cells at
    // least, never the whole of it.
    EXPECT_GE(view.hudCells.size(), 8u);
    EXPECT_LT(view.hudCells.size(), 40u);
    for (const auto& [col, row] : view.tiles)
      EXPECT_FALSE(view.hudCells.count({col, row}))
          << name << ": a tile at cell (" << col << ", " << row << ") lies under the HUD";
    ++looked;
  }
  EXPECT_EQ(looked, 48);
  Ostrel::Labels::DestroyInstance();
}

}  // namespace
