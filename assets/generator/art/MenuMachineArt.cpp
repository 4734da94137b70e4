// The menu machinery: PD_OP_C_Furnace, PD_OP_C_Lensflare, PD_OP_C_FurnaceArm, PD_OP_C_CONVEYOR,
// PD_OP_C_PIPE, PD_OP_C_PIPE_END, PD_OP_S_LOGO_COGS, PD_OP_S_LOGO, PD_OP_L_DISPLAY and PD_OP_L_LOCK.
#include <algorithm>
#include <cmath>
#include <string>

#include "assets/generator/Art.h"
#include "assets/generator/art/Cartoon.h"
#include "assets/generator/art/Lettering.h"

namespace Assets {
namespace {

using namespace Cartoon;

const Colour kBrick = Colour::Hex("#a8442e");
const Colour kMortar = Colour::Hex("#6e2a1e");
const Colour kPipe = Colour::Hex("#7d8796");

// A cogwheel outline with a hub hole (fill with the even-odd rule); turn in radians.
void CogPath(cairo_t* cr, double cx, double cy, double r, int teeth, double turn, double hole = 0.3) {
  RadialPath(cr, cx, cy, teeth * 24, [&](int, double a) {
    double k = 0.5 + 0.5 * std::cos((a - turn) * teeth);
    return r * (k > 0.45 ? 1.0 : 0.82);
  });
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, r * hole, 2 * kPi, 0);
  cairo_close_path(cr);
}

void Cog(cairo_t* cr, double cx, double cy, double r, int teeth, double turn, const Colour& c, double lw) {
  ShadedWithHoles(
      cr, [&](cairo_t* p) { CogPath(p, cx, cy, r, teeth, turn); }, c, lw, -r * 0.05, -r * 0.07);
  for (int k = 0; k < 4; ++k) {
    double a = turn + k * kPi / 2 + kPi / 4;
    Rivet(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, std::max(1.5, r * 0.07));
  }
}

// Bricks clipped to the current clip, rows of height bh.
void Bricks(cairo_t* cr, double w, double h, double bh, double lw) {
  Set(cr, kMortar);
  cairo_set_line_width(cr, lw);
  for (int row = 0; row * bh < h; ++row) {
    double y = row * bh;
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
    for (double x = (row % 2) * bh * 1.2; x < w; x += bh * 2.4) {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y + bh);
    }
  }
  cairo_stroke(cr);
}

// The menu furnace, square: a brick stove whose round porthole is clear, so that the icon or
// character drawn behind it shows. Frame 0: the grate is down; the last frame: it has risen
// out of the porthole and the rim glows.
void DrawMenuFurnace(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s) * 1.1, c = s / 2;
  const double open = f.T();
  const double hole = s * 0.29;
  // Chimney stubs on the dome.
  for (double x : {s * 0.2, s * 0.7}) {
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, x, s * 0.03, s * 0.1, s * 0.16, s * 0.02); }, kIron, lw * 0.8,
        s * 0.015, false);
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, x - s * 0.015, s * 0.02, s * 0.13, s * 0.04, s * 0.015); }, kSteel,
        lw * 0.7, s * 0.01, false);
  }
  PathFn outline = [&](cairo_t* p) {
    cairo_new_sub_path(p);
    cairo_move_to(p, s * 0.07, s * 0.9);
    cairo_line_to(p, s * 0.07, s * 0.36);
    cairo_curve_to(p, s * 0.07, s * 0.08, s * 0.93, s * 0.08, s * 0.93, s * 0.36);
    cairo_line_to(p, s * 0.93, s * 0.9);
    cairo_close_path(p);
  };
  PathFn body = [&](cairo_t* p) {
    outline(p);
    cairo_new_sub_path(p);
    cairo_arc_negative(p, c, c, hole + lw * 0.5, 2 * kPi, 0);
    cairo_close_path(p);
  };
  ShadedWithHoles(cr, body, kBrick, lw, -s * 0.02, -s * 0.025);
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  body(cr);
  cairo_clip(cr);
  cairo_translate(cr, 0, s * 0.02);
  Bricks(cr, s, s, s * 0.075, std::max(1.0, s * 0.008));
  cairo_restore(cr);
  Stroke(cr, outline, kInk, lw);
  // Iron foot band.
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, s * 0.03, s * 0.84, s * 0.94, s * 0.13, s * 0.03); }, kIron, lw,
      s * 0.02, false);
  for (int i = 0; i < 6; ++i) Rivet(cr, s * (0.1 + i * 0.16), s * 0.905, s * 0.014);
  // The porthole rim: a brass ring round the clear hole, glowing as the grate rises.
  const double ring = s * 0.055;
  OutlinedStroke(
      cr, [&](cairo_t* p) { Circle(p, c, c, hole + ring / 2); }, kBrass, ring, ring + lw * 1.4);
  Stroke(
      cr, [&](cairo_t* p) { cairo_arc(p, c, c, hole + ring * 0.55, kPi * 1.05, kPi * 1.6); },
      kWhite.WithAlpha(0.55), ring * 0.25);
  if (open > 0) {
    Stroke(
        cr, [&](cairo_t* p) { Circle(p, c, c, hole + ring * 0.3); },
        Colour::Hex("#ff9a2a").WithAlpha(0.8 * open), ring * 0.45);
  }
  for (int k = 0; k < 8; ++k) {
    double a = k * kPi / 4 + kPi / 8;
    Rivet(cr, c + std::cos(a) * (hole + ring / 2), c + std::sin(a) * (hole + ring / 2), s * 0.013);
  }
  // The grate: bars that slide up behind the rim, clipped to the porthole.
  cairo_save(cr);
  Circle(cr, c, c, hole);
  cairo_clip(cr);
  const double lift = open * hole * 2.1;
  const double bar = std::max(2.0, s * 0.018);
  for (int i = 0; i < 4; ++i) {
    double x = c + (i - 1.5) * hole * 0.46;
    OutlinedStroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, x, c - hole - lift - 2);
          cairo_line_to(p, x, c + hole - lift + 2);
        },
        kSteel, bar, bar + lw * 0.45);
  }
  OutlinedStroke(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, c - hole, c + hole * 0.62 - lift);
        cairo_line_to(p, c + hole, c + hole * 0.62 - lift);
      },
      kIron, bar * 1.3, bar * 1.3 + lw * 0.45);
  cairo_restore(cr);
  // A handle at the right of the rim.
  Shaded(
      cr,
      [&](cairo_t* p) { RoundRect(p, c + hole + ring * 0.9, c - s * 0.06, s * 0.05, s * 0.12, s * 0.02); },
      kIron, lw * 0.7, s * 0.01, false);
}

// The glow inside a menu furnace: a warm core with slowly turning rays; loops.
void DrawMenuLensflare(cairo_t* cr, const Frame& f) {
  const double s = f.w, c = s / 2;
  const double t = f.Cycle() * 2 * kPi;
  const double pulse = 0.5 + 0.5 * std::sin(t);
  Glow(cr, c, c, s * 0.5, Colour::Hex("#ff7a1a"), 0.55 + 0.15 * pulse);
  cairo_save(cr);
  cairo_translate(cr, c, c);
  for (int k = 0; k < 6; ++k) {
    // Six rays turning by one ray spacing over the loop, so the last frame leads into the first.
    double a = k * kPi / 3 + f.Cycle() * kPi / 3;
    cairo_save(cr);
    cairo_rotate(cr, a);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, s * 0.48, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.55, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.6, 0.2, 0);
    cairo_set_source(cr, g);
    Polygon(cr, {0, -s * 0.035, s * 0.48, 0, 0, s * 0.035});
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  Glow(cr, c, c, s * (0.2 + 0.04 * pulse), Colour::Hex("#fff3b0"), 0.9);
}

// The long beam that holds furnaces: a riveted girder with a brass rail, level along its length
// so that it reads the same when turned upright behind the small furnaces.
void DrawFurnaceArm(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(64);
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, lw, h * 0.12, w - 2 * lw, h * 0.76, h * 0.14); }, kIron, lw,
      h * 0.08, false);
  // Lattice between the flanges.
  cairo_save(cr);
  cairo_rectangle(cr, 0, h * 0.3, w, h * 0.4);
  cairo_clip(cr);
  const double step = h * 0.8;
  for (double x = lw; x < w; x += step) {
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, x, h * 0.3);
          cairo_line_to(p, x + step / 2, h * 0.7);
          cairo_line_to(p, x + step, h * 0.3);
        },
        Colour::Hex("#3e4450"), lw * 0.9);
  }
  cairo_restore(cr);
  for (double y : {h * 0.2, h * 0.8}) {
    OutlinedStroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, lw * 2, y);
          cairo_line_to(p, w - lw * 2, y);
        },
        kSteel, h * 0.1, h * 0.1 + lw * 1.2);
  }
  for (double x = step / 2 + lw; x < w - lw * 2; x += step) {
    Rivet(cr, x, h * 0.2, h * 0.035);
    Rivet(cr, x, h * 0.8, h * 0.035);
  }
  // Brass clamps at both ends.
  for (double x : {lw, w - lw - h * 0.5}) {
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, x, h * 0.06, h * 0.5, h * 0.88, h * 0.12); }, kBrass, lw, h * 0.05,
        false);
    Rivet(cr, x + h * 0.25, h * 0.3, h * 0.05);
    Rivet(cr, x + h * 0.25, h * 0.7, h * 0.05);
  }
}

// The conveyor belt, repeated along x: belt, rollers and cleats all repeat every 64 texels,
// which divides the texture's width, so the ends meet without a seam.
void DrawConveyor(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(48);
  const double period = 64;
  // Frame rail under the belt.
  Set(cr, kIron.Darker(0.2));
  cairo_rectangle(cr, 0, h * 0.62, w, h * 0.3);
  cairo_fill(cr);
  Set(cr, kInk);
  cairo_rectangle(cr, 0, h * 0.9, w, h * 0.1 - 1);
  cairo_fill(cr);
  // Rollers.
  for (double x = period / 2; x < w; x += period) {
    Flat(
        cr, [&](cairo_t* p) { Circle(p, x, h * 0.62, h * 0.22); }, kSteel, lw * 0.8);
    Flat(
        cr, [&](cairo_t* p) { Circle(p, x, h * 0.62, h * 0.07); }, kIron, lw * 0.5);
  }
  // The belt: dark rubber band with a light top edge.
  Set(cr, kInk);
  cairo_rectangle(cr, 0, h * 0.1, w, h * 0.34);
  cairo_fill(cr);
  Set(cr, Colour::Hex("#3b3442"));
  cairo_rectangle(cr, 0, h * 0.1 + lw * 0.6, w, h * 0.34 - lw * 1.2);
  cairo_fill(cr);
  Set(cr, Colour::Hex("#6a6274"));
  cairo_rectangle(cr, 0, h * 0.1 + lw * 0.6, w, lw * 0.6);
  cairo_fill(cr);
  // Cleats, two per period, with hazard paint on every other one.
  for (double x = 0; x < w; x += period / 2) {
    bool paint = std::fmod(x, period) == 0;
    Flat(
        cr, [&](cairo_t* p) { RoundRect(p, x + 10, h * 0.02, 10, h * 0.14, 2); },
        paint ? Colour::Hex("#f2b630") : kSteel, lw * 0.6);
  }
}

// The tube of the smoke pipes, upright, with bands at regular steps.
void DrawPipe(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(64);
  const double x0 = w * 0.14, x1 = w * 0.86;
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.42, 0.46, 0.53);
  cairo_pattern_add_color_stop_rgb(g, 0.3, 0.72, 0.77, 0.83);
  cairo_pattern_add_color_stop_rgb(g, 0.55, kPipe.r, kPipe.g, kPipe.b);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.3, 0.33, 0.4);
  cairo_rectangle(cr, x0, 0, x1 - x0, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  Set(cr, kInk);
  cairo_rectangle(cr, x0 - lw / 2, 0, lw, h);
  cairo_rectangle(cr, x1 - lw / 2, 0, lw, h);
  cairo_fill(cr);
  for (double y = 36; y < h; y += 96) {
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, lw / 2 + 0.5, y, w - lw - 1, 18, 5); }, kIron, lw * 0.8, 3, false);
    Rivet(cr, w * 0.25, y + 9, 2.5);
    Rivet(cr, w * 0.75, y + 9, 2.5);
  }
}

// The mouth of a pipe: a collar at the top that fits over the tube and a flared funnel whose
// opening faces down (the game turns it upright on rising pipes).
void DrawPipeEnd(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(64), c = w / 2;
  const double neck = w * 0.36;
  PathFn funnel = [&](cairo_t* p) {
    cairo_move_to(p, c - neck, h * 0.3);
    cairo_line_to(p, c + neck, h * 0.3);
    cairo_curve_to(p, c + neck, h * 0.6, w - lw, h * 0.62, w - lw, h * 0.84);
    cairo_line_to(p, lw, h * 0.84);
    cairo_curve_to(p, lw, h * 0.62, c - neck, h * 0.6, c - neck, h * 0.3);
    cairo_close_path(p);
  };
  Shaded(cr, funnel, kSteel, lw, 4);
  // The dark inside of the mouth, seen from below.
  Flat(
      cr, [&](cairo_t* p) { Ellipse(p, c, h * 0.84, c - lw, h * 0.11); }, Colour::Hex("#1d1a22"), lw);
  Stroke(
      cr, [&](cairo_t* p) { cairo_arc(p, c, h * 0.84, c - lw * 1.6, kPi * 0.15, kPi * 0.85); },
      kSteel.Lighter(0.3), lw * 0.6);
  // Collar.
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, c - neck - lw, h * 0.05, (neck + lw) * 2, h * 0.28, 5); }, kBrass,
      lw, 3, false);
  for (double x : {c - neck * 0.6, c, c + neck * 0.6}) Rivet(cr, x, h * 0.19, 2.5);
}

// Interlocking cogs for the title and the loading indicator: three wheels that turn by one
// tooth over the loop.
void DrawLogoCogs(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(96), k = h / 128;
  const double t = f.Cycle();
  // The big wheel turns by one tooth over the loop; each small one meets it tooth to gap, so
  // its phase follows from the big wheel's at the contact angle.
  const double bx = w / 2, by = 52 * k, br = 42 * k;
  const int bigTeeth = 12, smallTeeth = 8;
  const double bigTurn = t * 2 * kPi / bigTeeth;
  const double sr = 28 * k;
  Cog(cr, bx, by, br, bigTeeth, bigTurn, Colour::Hex("#c8753b"), lw);
  for (double dir : {-1.0, 1.0}) {
    const double sx = bx + dir * 56 * k, sy = by + 30.4 * k;
    const double contact = std::atan2(sy - by, sx - bx);
    const double phase = (contact - bigTurn) * bigTeeth;
    const double turn = contact + kPi - (kPi - phase) / smallTeeth;
    Cog(cr, sx, sy, sr, smallTeeth, turn, Colour::Hex(dir < 0 ? "#d9a331" : "#8e98a6"), lw);
  }
}

// The title: "Plonkety Dobs" on a riveted name plate, with a dark housing on top in which the
// cog animation turns (it is drawn over this picture, centred 7 texels left of the middle and
// 40 above it).
void DrawLogo(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(96);
  const double cogX = w / 2 - 7 * w / 512;
  // Housing behind the cogs.
  Shaded(
      cr,
      [&](cairo_t* p) {
        cairo_new_sub_path(p);
        cairo_arc(p, cogX, h * 0.52 + 6, w * 0.215, kPi, 2 * kPi);
        cairo_close_path(p);
      },
      Colour::Hex("#3e4450"), lw, 5, false);
  for (int k = 1; k < 6; ++k) {
    double a = kPi + k * kPi / 6;
    Rivet(cr, cogX + std::cos(a) * w * 0.195, h * 0.52 + 6 + std::sin(a) * w * 0.195, 3);
  }
  // Name plate with fire glowing under it.
  Glow(cr, w / 2, h * 0.72, w * 0.45, Colour::Hex("#ff8a1f"), 0.45);
  const double py = h * 0.52, ph = h * 0.44;
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, lw, py, w - 2 * lw, ph, 26); }, Colour::Hex("#6b4a2e"), lw, 6,
      false);
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, lw * 2.6, py + lw * 1.6, w - lw * 5.2, ph - lw * 3.2, 18); }, kBrass,
      lw * 0.7, 5, false);
  for (double x : {lw * 4.5, w - lw * 4.5}) {
    Rivet(cr, x, py + ph * 0.3, 4);
    Rivet(cr, x, py + ph * 0.7, 4);
  }
  // Lettering: ink outline, a drop shadow and a fiery fill, sized to the plate.
  const std::string title = "Plonkety Dobs";
  const double size = 60, tx = w / 2, ty = py + ph / 2;
  cairo_text_extents_t ext;
  cairo_new_path(cr);
  Lettering::TextPath(cr, title, size, 0, 0);
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_new_path(cr);
  (void)ext;
  const double fit = std::min(1.0, (w - lw * 13) / (x2 - x1));
  cairo_save(cr);
  cairo_translate(cr, tx, ty);
  cairo_scale(cr, fit, fit);
  cairo_new_path(cr);
  Lettering::TextPath(cr, title, size, 3, 4);
  Set(cr, kInk, 0.6);
  cairo_fill(cr);
  cairo_new_path(cr);
  Lettering::TextPath(cr, title, size, 0, 0);
  Set(cr, kInk);
  cairo_set_line_width(cr, lw * 2.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, -size * 0.4, 0, size * 0.4);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.95, 0.55);
  cairo_pattern_add_color_stop_rgb(g, 0.5, 1, 0.72, 0.2);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.92, 0.36, 0.12);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

// The frame round a level thumbnail, drawn light grey so that the game's hover tint shows.
// The thumbnail, its backing, the lock and the level number are drawn behind it, through the
// opening round the 190x143 thumbnail centred 33 texels above the middle; that opening reaches
// through the top edge and ends at the thumbnail's bottom, where the star tray begins.
void DrawLevelDisplay(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(64);
  const double ow = 200, ox = (w - ow) / 2, oy = -12;
  const double oh = h / 2 - 33 + 143.0 / 2 - oy + 2.5;
  const Colour grey = Colour::Hex("#e4e4e4");
  PathFn frame = [&](cairo_t* p) {
    // The outer edge starts above the texture, so that no outline runs across the opening.
    RoundRect(p, lw / 2 + 0.5, -40, w - lw - 1, h + 40 - lw / 2 - 0.5, 16);
    RoundRect(p, ox, oy, ow, oh, 6);
  };
  ShadedWithHoles(cr, frame, grey, lw, -2, -3);
  // A darker bevel round the opening, and the star tray along the bottom.
  Stroke(
      cr, [&](cairo_t* p) { RoundRect(p, ox - 3, oy - 3, ow + 6, oh + 6, 8); }, Colour::Hex("#9a9a9a"), 3);
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, w / 2 - 68, oy + oh, 136, h - (oy + oh) - 15, 10); },
      Colour::Hex("#b8b8b8"), lw * 0.7);
  for (double x : {14.0, w - 14}) {
    for (double y : {24.0, h - 18}) Rivet(cr, x, y, 3);
  }
}

// The padlock over a locked level (shown at 70% alpha).
void DrawLock(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s), c = s / 2;
  OutlinedStroke(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, c - s * 0.2, s * 0.5);
        cairo_line_to(p, c - s * 0.2, s * 0.33);
        cairo_arc(p, c, s * 0.33, s * 0.2, kPi, 2 * kPi);
        cairo_line_to(p, c + s * 0.2, s * 0.5);
      },
      kSteel, s * 0.08, s * 0.08 + lw * 2);
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, s * 0.18, s * 0.45, s * 0.64, s * 0.47, s * 0.08); }, kBrass, lw,
      s * 0.05);
  Flat(
      cr,
      [&](cairo_t* p) {
        Circle(p, c, s * 0.63, s * 0.065);
        Polygon(p, {c - s * 0.035, s * 0.65, c + s * 0.035, s * 0.65, c + s * 0.05, s * 0.8, c - s * 0.05,
                    s * 0.8});
      },
      kInk, 0);
  CornerRivets(cr, s * 0.25, s * 0.52, s * 0.75, s * 0.85, s * 0.022);
}

const ArtEntry kFurnace("menu_furnace", DrawMenuFurnace);
const ArtEntry kLensflare("menu_lensflare", DrawMenuLensflare);
const ArtEntry kArm("furnace_arm", DrawFurnaceArm);
const ArtEntry kConveyor("conveyor", DrawConveyor);
const ArtEntry kPipeTube("pipe", DrawPipe);
const ArtEntry kPipeEnd("pipe_end", DrawPipeEnd);
const ArtEntry kLogoCogs("logo_cogs", DrawLogoCogs);
const ArtEntry kLogo("logo", DrawLogo);
const ArtEntry kDisplay("level_display", DrawLevelDisplay);
const ArtEntry kLock("lock", DrawLock);

}  // namespace
}  // namespace Assets
