/*
 * Paints sheets by running the drawer that each sprite or whole texture names. RenderSheet fills a
 * new canvas with every frame at its packed place, while PaintFrame paints a single frame at the
 * current origin. Both go through FindDrawer and DrawInto, so a frame gets the same data and
 * clipping either way.
 */
#include "assets/generator/SheetRenderer.h"

#include <stdexcept>

#include "assets/generator/Art.h"

namespace Assets {
namespace {

// Names are looked up at painting time, so a misspelt draw= passes the reader and throws here.
const Drawer& FindDrawer(const std::string& name, const SheetSpec& sheet) {
  const Drawer* d = ArtRegistry::Get().Find(name);
  if (!d)
    throw std::runtime_error(sheet.source + ": no drawer called '" + name + "' (sheet " + sheet.name + ")");
  return *d;
}

// The drawer works in local coordinates from (0, 0) to (w, h), and the clip keeps it off its
// neighbours. The restore undoes the shift, the clip and any cairo state the drawer changed.
void DrawInto(cairo_t* cr, double x, double y, double w, double h, const Drawer& drawer, const Frame& f) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  drawer(cr, f);
  cairo_restore(cr);
}

}  // namespace

// Uses the sprite's size but not its x and y, so the sheet need not be packed. Without a sprite,
// index is ignored.
void PaintFrame(cairo_t* cr, const SheetSpec& sheet, const SpriteSpec* s, int index) {
  if (!s) {
    Frame f{
        static_cast<double>(sheet.width), static_cast<double>(sheet.height), 0, 1, sheet.name, sheet.params};
    DrawInto(cr, 0, 0, sheet.width, sheet.height, FindDrawer(sheet.drawer, sheet), f);
    return;
  }
  Frame f{static_cast<double>(s->w), static_cast<double>(s->h), index, s->frames, s->name, s->params};
  DrawInto(cr, 0, 0, s->w, s->h, FindDrawer(s->drawer, sheet), f);
}

std::unique_ptr<Canvas> RenderSheet(const SheetSpec& sheet) {
  auto canvas = std::make_unique<Canvas>(sheet.width, sheet.height);
  cairo_t* cr = canvas->Cr();
  if (sheet.whole) {
    Frame f{
        static_cast<double>(sheet.width), static_cast<double>(sheet.height), 0, 1, sheet.name, sheet.params};
    DrawInto(cr, 0, 0, sheet.width, sheet.height, FindDrawer(sheet.drawer, sheet), f);
  } else {
    for (const auto& s : sheet.sprites) {
      const Drawer& drawer = FindDrawer(s.drawer, sheet);
      for (int i = 0; i < s.frames; ++i) {
        Frame f{static_cast<double>(s.w), static_cast<double>(s.h), i, s.frames, s.name, s.params};
        // With x = 2, w = 10 and spacing 2, frame 3 starts at 2 + 3 * 12 = 38.
        DrawInto(cr, s.x + i * (s.w + s.spacing), s.y, s.w, s.h, drawer, f);
      }
    }
    canvas->ClearTexel00();
  }
  return canvas;
}

}  // namespace Assets
