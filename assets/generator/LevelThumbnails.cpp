#include "assets/generator/LevelThumbnails.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include "assets/generator/FileOut.h"
#include "assets/generator/LevelFile.h"
#include "assets/generator/SheetRenderer.h"
#include "assets/generator/art/Cartoon.h"
#include "assets/generator/art/Lettering.h"

namespace fs = std::filesystem;

namespace Assets {
namespace {

using namespace Cartoon;

// The field: 20 x 15 cells of 64 units, row 0 at the bottom. Units here run from the field's
// top-left corner, y down.
constexpr int kColumns = 20, kRows = 15, kCell = 64;
constexpr double kFieldW = kColumns * kCell, kFieldH = kRows * kCell;
// The background is shown 1800 x 1800 centred on the screen's origin, the parallax layers
// 1280 x 1280 from (-640, 640); the field spans x -640..640 and y -448..512 (y up).
constexpr double kBackgroundSize = 1800, kBackgroundX = -260, kBackgroundY = -388;
constexpr double kLayerSize = 1280, kLayerY = -128;

const SheetSpec* FindSheet(const std::vector<SheetSpec>& sheets, const std::string& name, bool whole) {
  for (const auto& s : sheets) {
    if (s.name == name && s.whole == whole) return &s;
  }
  return nullptr;
}

const SpriteSpec* FindSprite(const SheetSpec* sheet, const std::string& name) {
  if (!sheet) return nullptr;
  for (const auto& s : sheet->sprites) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// A whole texture stretched over the rectangle (x, y, size, size).
void PaintStretched(cairo_t* cr, const SheetSpec& tex, double x, double y, double size) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / tex.width, size / tex.height);
  PaintFrame(cr, tex, nullptr, 0);
  cairo_restore(cr);
}

// Frame 0 of a sprite with its top-left corner at (x, y).
void PaintSprite(cairo_t* cr, const SheetSpec& sheet, const SpriteSpec& s, double x, double y) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  PaintFrame(cr, sheet, &s, 0);
  cairo_restore(cr);
}

// The goal's plunger, drawn behind the goal tile whose top-left corner is at (x, y): at (27, 0)
// from the tile's bottom-left corner for the left goal, mirrored at (5, 0) for the right one,
// turned a quarter (handle up) at (64, 27) for the vertical one.
void PaintPlunger(cairo_t* cr, const SheetSpec& sheet, const SpriteSpec& p, const std::string& goal, double x,
                  double y) {
  cairo_save(cr);
  cairo_translate(cr, x, y + kCell);  // the tile's bottom-left corner
  cairo_matrix_t m;
  if (goal == "ID_LVL_GOAL_LEFT") {
    cairo_matrix_init(&m, 1, 0, 0, 1, 27, -p.h);
  } else if (goal == "ID_LVL_GOAL_RIGHT") {
    cairo_matrix_init(&m, -1, 0, 0, 1, 5 + p.w, -p.h);
  } else {
    cairo_matrix_init(&m, 0, -1, 1, 0, kCell - p.h, -27);
  }
  cairo_transform(cr, &m);
  PaintFrame(cr, sheet, &p, 0);
  cairo_restore(cr);
}

void PaintLevel(cairo_t* cr, const LevelFile& level, const std::vector<SheetSpec>& sheets) {
  cairo_rectangle(cr, 0, 0, kFieldW, kFieldH);
  cairo_clip(cr);
  Set(cr, Colour::Hex("#2a2733"));
  cairo_paint(cr);
  if (const SheetSpec* bk = FindSheet(sheets, level.background, true))
    PaintStretched(cr, *bk, kBackgroundX, kBackgroundY, kBackgroundSize);
  // The game shows the first two layers, and only when there are two.
  if (level.parallax.size() >= 2) {
    for (int i = 0; i < 2; ++i) {
      if (const SheetSpec* layer = FindSheet(sheets, level.parallax[i].sprite, true))
        PaintStretched(cr, *layer, 0, kLayerY, kLayerSize);
    }
  }
  const SheetSpec* tiles =
      FindSheet(sheets, level.texture.empty() ? "PD_LEVEL_BLOCKS_ANIMATED" : level.texture, false);
  const SheetSpec* goals = FindSheet(sheets, "PD_LEVEL_BLOCKS_ANIMATED", false);
  const SpriteSpec* plunger = FindSprite(goals, "ID_LVL_GOAL_PLUNGER");
  std::array<std::array<bool, kRows>, kColumns> taken{};
  auto inside = [](int c, int r) { return c >= 0 && c < kColumns && r >= 0 && r < kRows; };
  for (const auto& b : level.blocks) {
    const SpriteSpec* s = FindSprite(tiles, b.sprite);
    // As the game places tiles: an unknown name places nothing; a block whose own cell is
    // outside the field or taken is skipped; a tile spans w/64 columns right and h/64 rows up.
    if (!s || !inside(b.column, b.row) || taken[b.column][b.row]) continue;
    int nx = s->w / kCell, ny = s->h / kCell;
    if (nx < 1 || ny < 1) continue;
    for (int i = 0; i < nx; ++i) {
      for (int j = 0; j < ny; ++j) {
        if (inside(b.column + i, b.row + j)) taken[b.column + i][b.row + j] = true;
      }
    }
    double x = b.column * kCell, y = (kRows - b.row - ny) * kCell;
    bool goal = b.sprite == "ID_LVL_GOAL_LEFT" || b.sprite == "ID_LVL_GOAL_RIGHT" ||
                b.sprite == "ID_LVL_GOAL_VERTICAL";
    if (goal && plunger) PaintPlunger(cr, *goals, *plunger, b.sprite, x, y);
    PaintSprite(cr, *tiles, *s, x, y);
  }
  // Empty bottom cells become trapdoors.
  const SheetSpec* doors = FindSheet(sheets, "PD_LEVEL_TRAPDOOR", false);
  if (const SpriteSpec* door = FindSprite(doors, "ID_TRAPDOOR")) {
    for (int c = 0; c < kColumns; ++c) {
      if (!taken[c][0]) PaintSprite(cr, *doors, *door, c * kCell, kFieldH - door->h);
    }
  }
}

// A cell for a level that has no file: a dim card with a dashed frame and a question mark.
void PaintNoLevel(cairo_t* cr, double w, double h) {
  Set(cr, Colour::Hex("#2b2935"));
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  Set(cr, Colour::Hex("#363341"));
  for (int c = 1; c < kColumns; ++c) {
    for (int r = 1; r < kRows; ++r) {
      Circle(cr, c * w / kColumns, r * h / kRows, 0.8);
    }
  }
  cairo_fill(cr);
  const double dash[] = {6, 4};
  cairo_set_dash(cr, dash, 2, 0);
  RoundRect(cr, 8, 8, w - 16, h - 16, 10);
  Set(cr, Colour::Hex("#514d60"));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  Circle(cr, w / 2, h / 2, 30);
  Set(cr, Colour::Hex("#3a3747"));
  cairo_fill(cr);
  Lettering::TextPath(cr, "?", 40, w / 2, h / 2);
  Set(cr, Colour::Hex("#6a6580"));
  cairo_fill(cr);
}

}  // namespace

std::unique_ptr<Canvas> LevelThumbnails::Render(const std::string& levelsDir,
                                                const std::vector<SheetSpec>& sheets) {
  auto canvas = std::make_unique<Canvas>(kWidth, kHeight);
  cairo_t* cr = canvas->Cr();
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int n = 1; n <= kLevels; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "level%d%d.lvl", n / 10, n % 10);
    fs::path file = fs::path(levelsDir) / name;
    int cell = n - 1;
    cairo_save(cr);
    cairo_translate(cr, (cell % kPerRow) * kCellW, (cell / kPerRow) * kCellH);
    cairo_rectangle(cr, 0, 0, kCellW, kCellH);
    cairo_clip(cr);
    if (fs::is_regular_file(file)) {
      std::string text = ReadTextFile(file.string());
      CheckLevelSource(file.string(), text);
      cairo_scale(cr, kCellW / kFieldW, kCellH / kFieldH);
      PaintLevel(cr, LevelFile::Parse(text), sheets);
    } else {
      PaintNoLevel(cr, kCellW, kCellH);
    }
    cairo_restore(cr);
  }
  return canvas;
}

}  // namespace Assets
