// Menu pictures: PD_OP_S_ICONS, PD_Option_Buttons, the mascot ZEP, the splash ZEPT, its speech
// bubble ZEPT_SpeachBubble and the two link badges of the community page.
#include <cmath>
#include <string>

#include "assets/generator/Art.h"
#include "assets/generator/art/Cartoon.h"
#include "assets/generator/art/Character.h"
#include "assets/generator/art/Icons.h"
#include "assets/generator/art/Lettering.h"

namespace Assets {
namespace {

using namespace Cartoon;

// A white glyph with an ink outline: the outline is stroked first, then the fill.
void WhiteGlyph(cairo_t* cr, const PathFn& path, double lw) {
  cairo_new_path(cr);
  path(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, lw * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  Set(cr, kWhite);
  cairo_fill(cr);
}

void Triangle(cairo_t* p, double cx, double cy, double r, double dir) {
  Polygon(p, {cx - dir * r * 0.6, cy - r, cx + dir * r, cy, cx - dir * r * 0.6, cy + r});
}

// A share sign: three linked nodes.
void ShareGlyph(cairo_t* cr, double cx, double cy, double s, double lw) {
  const double r = s * 0.11;
  const double ax = cx + s * 0.22, ay = cy - s * 0.24, bx = cx - s * 0.22, by = cy, dx = cx + s * 0.22,
               dy = cy + s * 0.24;
  auto links = [&](const Colour& c, double width) {
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, ax, ay);
          cairo_line_to(p, bx, by);
          cairo_line_to(p, dx, dy);
        },
        c, width);
  };
  links(kInk, s * 0.07 + lw * 2);
  for (auto [x, y] : {std::pair{ax, ay}, std::pair{bx, by}, std::pair{dx, dy}}) {
    Flat(
        cr, [&](cairo_t* p) { Circle(p, x, y, r + lw); }, kInk, 0);
  }
  links(kWhite, s * 0.07);
  for (auto [x, y] : {std::pair{ax, ay}, std::pair{bx, by}, std::pair{dx, dy}}) {
    Flat(
        cr, [&](cairo_t* p) { Circle(p, x, y, r); }, kWhite, 0);
  }
}

// A chat sign: a round speech bubble with three dots.
void ChatGlyph(cairo_t* cr, double cx, double cy, double s, double lw, const Colour& dots) {
  WhiteGlyph(
      cr,
      [&](cairo_t* p) {
        Ellipse(p, cx, cy - s * 0.04, s * 0.34, s * 0.26);
        cairo_new_sub_path(p);
        Polygon(p, {cx - s * 0.02, cy + s * 0.18, cx - s * 0.3, cy + s * 0.34, cx - s * 0.2, cy + s * 0.12});
      },
      lw);
  Stroke(
      cr, [&](cairo_t* p) { Ellipse(p, cx, cy - s * 0.04, s * 0.34 - lw, s * 0.26 - lw); }, kWhite, lw * 1.2);
  for (int k = -1; k <= 1; ++k) {
    Flat(
        cr, [&](cairo_t* p) { Circle(p, cx + k * s * 0.14, cy - s * 0.04, s * 0.05); }, dots, 0);
  }
}

// The glyph of a menu icon or option button, drawn inside a disc of radius r.
void Glyph(cairo_t* cr, const std::string& kind, double c, double r, double lw) {
  const double s = r * 2;
  if (kind == "back") {
    // A U-turn arrow: along the top to the right, round and back along the bottom, pointing left
    // at the top. Ink first for both parts, then white, so that they join without a seam.
    PathFn hook = [&](cairo_t* p) {
      cairo_move_to(p, c - s * 0.08, c - s * 0.16);
      cairo_line_to(p, c + s * 0.06, c - s * 0.16);
      cairo_arc(p, c + s * 0.06, c + s * 0.03, s * 0.19, -kPi / 2, kPi / 2);
      cairo_line_to(p, c - s * 0.2, c + s * 0.22);
    };
    PathFn head = [&](cairo_t* p) { Triangle(p, c - s * 0.12, c - s * 0.16, s * 0.15, -1); };
    const double band = s * 0.11;
    Stroke(cr, hook, kInk, band + lw * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Stroke(cr, head, kInk, lw * 2);
    Stroke(cr, hook, kWhite, band);
    Flat(cr, head, kWhite, 0);
  } else if (kind == "rewind" || kind == "forward") {
    double dir = kind == "forward" ? 1 : -1;
    WhiteGlyph(
        cr,
        [&](cairo_t* p) {
          Triangle(p, c - dir * s * 0.12, c, s * 0.2, dir);
          cairo_new_sub_path(p);
          Triangle(p, c + dir * s * 0.12, c, s * 0.2, dir);
        },
        lw);
  } else if (kind == "play") {
    WhiteGlyph(
        cr, [&](cairo_t* p) { Triangle(p, c + s * 0.04, c, s * 0.26, 1); }, lw);
  } else if (kind == "options") {
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    WhiteGlyph(
        cr,
        [&](cairo_t* p) {
          RadialPath(p, c, c, 8 * 24, [&](int, double a) {
            double k = 0.5 + 0.5 * std::cos(a * 8);
            return s * (k > 0.45 ? 0.3 : 0.23);
          });
          cairo_new_sub_path(p);
          cairo_arc_negative(p, c, c, s * 0.1, 2 * kPi, 0);
          cairo_close_path(p);
        },
        lw);
    cairo_restore(cr);
  } else if (kind == "info") {
    WhiteGlyph(
        cr,
        [&](cairo_t* p) {
          Circle(p, c, c - s * 0.22, s * 0.07);
          RoundRect(p, c - s * 0.07, c - s * 0.1, s * 0.14, s * 0.36, s * 0.03);
        },
        lw);
  } else if (kind == "hiscore") {
    const Colour gold = Colour::Hex("#ffd21f");
    Shaded(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, c - s * 0.22, c - s * 0.26);
          cairo_line_to(p, c + s * 0.22, c - s * 0.26);
          cairo_curve_to(p, c + s * 0.22, c + s * 0.06, c + s * 0.08, c + s * 0.1, c + s * 0.04,
                         c + s * 0.12);
          cairo_line_to(p, c - s * 0.04, c + s * 0.12);
          cairo_curve_to(p, c - s * 0.08, c + s * 0.1, c - s * 0.22, c + s * 0.06, c - s * 0.22,
                         c - s * 0.26);
          cairo_close_path(p);
        },
        gold, lw, s * 0.03);
    for (double dir : {-1.0, 1.0}) {
      OutlinedStroke(
          cr,
          [&](cairo_t* p) {
            cairo_arc(p, c + dir * s * 0.22, c - s * 0.14, s * 0.08, dir > 0 ? -kPi / 2 : kPi / 2,
                      dir > 0 ? kPi / 2 : kPi * 1.5);
          },
          gold, s * 0.04, s * 0.04 + lw * 2);
    }
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, c - s * 0.05, c + s * 0.1, s * 0.1, s * 0.12, 2); }, gold, lw,
        s * 0.02, false);
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, c - s * 0.17, c + s * 0.21, s * 0.34, s * 0.09, 3); }, gold, lw,
        s * 0.02, false);
    Icons::Star(cr, c, c - s * 0.1, s * 0.2, lw * 0.7);
  } else if (kind == "soundfx") {
    WhiteGlyph(
        cr,
        [&](cairo_t* p) {
          Polygon(p, {c - s * 0.28, c - s * 0.09, c - s * 0.16, c - s * 0.09, c - s * 0.02, c - s * 0.24,
                      c - s * 0.02, c + s * 0.24, c - s * 0.16, c + s * 0.09, c - s * 0.28, c + s * 0.09});
        },
        lw);
    for (double k : {0.12, 0.22}) {
      OutlinedStroke(
          cr, [&](cairo_t* p) { cairo_arc(p, c, c, s * (0.06 + k), -kPi * 0.3, kPi * 0.3); }, kWhite,
          s * 0.05, s * 0.05 + lw * 2);
    }
  } else if (kind == "music") {
    WhiteGlyph(
        cr,
        [&](cairo_t* p) {
          Ellipse(p, c - s * 0.14, c + s * 0.17, s * 0.1, s * 0.075);
          cairo_new_sub_path(p);
          Ellipse(p, c + s * 0.16, c + s * 0.12, s * 0.1, s * 0.075);
          cairo_new_sub_path(p);
          Polygon(p, {c - s * 0.07, c + s * 0.17, c - s * 0.07, c - s * 0.2, c + s * 0.24, c - s * 0.27,
                      c + s * 0.24, c + s * 0.12, c + s * 0.18, c + s * 0.12, c + s * 0.18, c - s * 0.13,
                      c - s * 0.01, c - s * 0.09, c - s * 0.01, c + s * 0.17});
        },
        lw);
  } else if (kind == "help") {
    cairo_new_path(cr);
    Icons::Digit(cr, "?", c, c, s * 0.56, lw, kWhite);
  } else if (kind == "share") {
    ShareGlyph(cr, c, c, s, lw);
  } else if (kind == "chat") {
    ChatGlyph(cr, c, c + s * 0.03, s, lw, Colour::Hex("#3aa6a0"));
  } else if (kind == "home") {
    WhiteGlyph(
        cr,
        [&](cairo_t* p) {
          Polygon(p, {c - s * 0.3, c - s * 0.02, c, c - s * 0.3, c + s * 0.3, c - s * 0.02, c + s * 0.2,
                      c - s * 0.02, c + s * 0.2, c + s * 0.26, c - s * 0.2, c + s * 0.26, c - s * 0.2,
                      c - s * 0.02});
        },
        lw);
    Flat(
        cr, [&](cairo_t* p) { RoundRect(p, c - s * 0.06, c + s * 0.08, s * 0.12, s * 0.18, 2); },
        Colour::Hex("#8a5a2e"), lw * 0.8);
  } else if (kind == "dobs") {
    cairo_save(cr);
    Circle(cr, c, c, r);
    cairo_clip(cr);
    Character::Pose pose;
    pose.front = true;
    pose.mouth = 1;
    Character::Draw(cr, "dob", pose, c, c + r * 0.95, s / 64 * 0.95);
    cairo_restore(cr);
  }
}

// A round icon of the given colour with a white glyph: a steel rim round a coloured disc, like
// the pause buttons.
void RoundIcon(cairo_t* cr, double s, const std::string& kind, const Colour& col) {
  const double lw = Ink(s) * 0.9, c = s / 2;
  Shaded(
      cr, [&](cairo_t* p) { Circle(p, c, c, s * 0.46); }, kIron, lw, s * 0.04, false);
  Shaded(
      cr, [&](cairo_t* p) { Circle(p, c, c, s * 0.37); }, col, lw, s * 0.04);
  Glyph(cr, kind, c, s * 0.37, lw);
}

// Furnace icons: seen through the furnace's porthole.
void DrawMenuIcon(cairo_t* cr, const Frame& f) {
  RoundIcon(cr, f.w, f.p.Str("kind"), f.p.Col("colour", "#4ab84a"));
}

// Switches and links of the main menu's cog panels; kind=off is the overlay laid on a switch
// while it is off: a red ring with a bar across, clear elsewhere.
void DrawOptionButton(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s) * 0.9, c = s / 2;
  if (f.p.Str("kind") != "off") {
    RoundIcon(cr, s, f.p.Str("kind"), f.p.Col("colour", "#4ab84a"));
    return;
  }
  const Colour red = Colour::Hex("#e0302a");
  const double r = s * 0.4;
  OutlinedStroke(
      cr, [&](cairo_t* p) { Circle(p, c, c, r); }, red, s * 0.08, s * 0.08 + lw * 2);
  OutlinedStroke(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, c - r * 0.7, c - r * 0.7);
        cairo_line_to(p, c + r * 0.7, c + r * 0.7);
      },
      red, s * 0.08, s * 0.08 + lw * 2);
  // The bar's ink crosses the ring: paint the ring's colour over the joins.
  Stroke(
      cr, [&](cairo_t* p) { Circle(p, c, c, r); }, red, s * 0.08);
  Stroke(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, c - r * 0.72, c - r * 0.72);
        cairo_line_to(p, c + r * 0.72, c + r * 0.72);
      },
      red, s * 0.08);
}

// The mascot: a cheerful stoker in overalls with goggles pushed up, waving; facing right
// (the game mirrors her for the second one). The wave loops.
void DrawMascot(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s) * 0.8, k = s / 128;
  const double wave = std::sin(f.Cycle() * 2 * kPi);
  const double bob = std::cos(f.Cycle() * 2 * kPi) * 1.5 * k;
  const Colour skin = Colour::Hex("#f2c29a"), hair = Colour::Hex("#c2452a"), suit = Colour::Hex("#3a7fc8");
  cairo_save(cr);
  cairo_translate(cr, 0, bob);
  // Ponytail behind the head.
  Shaded(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, 40 * k, 34 * k);
        cairo_curve_to(p, 18 * k, 40 * k - wave * 3 * k, 14 * k, 62 * k, 22 * k, 76 * k);
        cairo_curve_to(p, 28 * k, 62 * k, 34 * k, 54 * k, 46 * k, 50 * k);
        cairo_close_path(p);
      },
      hair, lw, 2 * k, false);
  // Body: overalls with a bib and a brass buckle.
  Shaded(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, 30 * k, 128 * k);
        cairo_curve_to(p, 30 * k, 92 * k, 40 * k, 82 * k, 64 * k, 82 * k);
        cairo_curve_to(p, 88 * k, 82 * k, 98 * k, 92 * k, 98 * k, 128 * k);
        cairo_close_path(p);
      },
      suit, lw, 3 * k, false);
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, 50 * k, 92 * k, 28 * k, 40 * k, 4 * k); }, suit.Lighter(0.15),
      lw * 0.8);
  for (double x : {54.0, 74.0}) Rivet(cr, x * k, 98 * k, 2.2 * k);
  // Lowered arm on the near side.
  OutlinedStroke(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, 38 * k, 92 * k);
        cairo_curve_to(p, 30 * k, 104 * k, 32 * k, 114 * k, 40 * k, 120 * k);
      },
      suit, 10 * k, 10 * k + lw * 2);
  // Waving arm, raised on the side she faces.
  const double a = -0.75 + wave * 0.25;
  const double sx = 88 * k, sy = 92 * k, ex = sx + std::cos(a) * 20 * k, ey = sy + std::sin(a) * 20 * k;
  const double hx = ex + std::cos(a + 0.45) * 15 * k, hy = ey + std::sin(a + 0.45) * 15 * k;
  OutlinedStroke(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, sx, sy);
        cairo_line_to(p, ex, ey);
        cairo_line_to(p, hx, hy);
      },
      suit, 10 * k, 10 * k + lw * 2);
  Shaded(
      cr, [&](cairo_t* p) { Circle(p, hx, hy, 8.5 * k); }, skin, lw, 1.5 * k, false);
  // Head, hair, face.
  const double cx = 62 * k, cy = 50 * k, r = 27 * k;
  Shaded(
      cr, [&](cairo_t* p) { Ellipse(p, cx, cy, r, r * 1.02); }, skin, lw, 3 * k);
  Shaded(
      cr,
      [&](cairo_t* p) {
        cairo_new_sub_path(p);
        cairo_arc(p, cx, cy - 2 * k, r + 2 * k, kPi * 1.02, kPi * 1.98);
        cairo_curve_to(p, cx + r * 0.6, cy - r * 0.55, cx - r * 0.2, cy - r * 0.2, cx - r - 1 * k, cy);
        cairo_close_path(p);
      },
      hair, lw, 2 * k);
  // Goggles pushed up on the hair.
  Stroke(
      cr, [&](cairo_t* p) { cairo_arc(p, cx, cy + 4 * k, r + 1 * k, kPi * 1.12, kPi * 1.88); }, kInk, 4 * k);
  for (double gx : {cx - 10 * k, cx + 10 * k}) {
    Shaded(
        cr, [&](cairo_t* p) { Circle(p, gx, cy - r * 0.78, 7.5 * k); }, kBrass, lw * 0.8, 1.5 * k, false);
    Flat(
        cr, [&](cairo_t* p) { Circle(p, gx, cy - r * 0.78, 4 * k); }, Colour::Hex("#9fe0ff"), lw * 0.5);
  }
  // Eyes look towards the side she faces.
  for (double ex2 : {cx - 2 * k, cx + 14 * k}) {
    Flat(
        cr, [&](cairo_t* p) { Ellipse(p, ex2, cy + 2 * k, 3.5 * k, 5 * k); }, kInk, 0);
    Flat(
        cr, [&](cairo_t* p) { Circle(p, ex2 + 1 * k, cy, 1.3 * k); }, kWhite, 0);
  }
  Set(cr, Colour::Hex("#ff8a8a"), 0.6);
  Circle(cr, cx - 12 * k, cy + 12 * k, 4 * k);
  Circle(cr, cx + 22 * k, cy + 12 * k, 4 * k);
  cairo_fill(cr);
  Flat(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, cx - 1 * k, cy + 12 * k);
        cairo_curve_to(p, cx + 2 * k, cy + 21 * k, cx + 13 * k, cy + 21 * k, cx + 17 * k, cy + 11 * k);
        cairo_close_path(p);
      },
      Colour::Hex("#8a2a2a"), lw * 0.7);
  cairo_restore(cr);
}

// Large outlined lettering centred on (cx, cy), no wider than maxWidth.
void Title(cairo_t* cr, const std::string& text, double size, double cx, double cy, double maxWidth,
           double lw, const Colour& top, const Colour& bottom) {
  cairo_new_path(cr);
  Lettering::TextPath(cr, text, size, 0, 0);
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_new_path(cr);
  const double fit = std::min(1.0, maxWidth / (x2 - x1));
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, fit, fit);
  Lettering::TextPath(cr, text, size, lw * 0.8, lw);
  Set(cr, kInk, 0.5);
  cairo_fill(cr);
  cairo_new_path(cr);
  Lettering::TextPath(cr, text, size, 0, 0);
  Set(cr, kInk);
  cairo_set_line_width(cr, lw * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, -size * 0.4, 0, size * 0.4);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

// The makers' splash: the crew's emblem (a cog round a fire) over its name. The game shows it
// larger than the window, so everything of note stays in the middle 64% across and 85% down.
void DrawSplash(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, k = h / 720, lw = 6 * k;
  cairo_pattern_t* bg = cairo_pattern_create_radial(w / 2, h * 0.45, 0, w / 2, h * 0.45, w * 0.6);
  cairo_pattern_add_color_stop_rgb(bg, 0, 0.3, 0.16, 0.14);
  cairo_pattern_add_color_stop_rgb(bg, 0.6, 0.12, 0.08, 0.13);
  cairo_pattern_add_color_stop_rgb(bg, 1, 0.05, 0.04, 0.08);
  cairo_set_source(cr, bg);
  cairo_paint(cr);
  cairo_pattern_destroy(bg);
  Rng rng = f.MakeStableRng(3);
  for (int i = 0; i < 90; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(1.5, 4) * k;
    Set(cr, Colour::Hex(i % 3 ? "#ff9a3a" : "#ffe07a"), rng.Range(0.25, 0.8));
    Circle(cr, x, y, r);
    cairo_fill(cr);
  }
  const double cx = w / 2, cy = h * 0.4, R = 170 * k;
  Glow(cr, cx, cy, R * 1.6, Colour::Hex("#ff8a1f"), 0.45);
  ShadedWithHoles(
      cr,
      [&](cairo_t* p) {
        RadialPath(p, cx, cy, 14 * 24, [&](int, double a) {
          double t = 0.5 + 0.5 * std::cos(a * 14);
          return R * (t > 0.45 ? 1.0 : 0.86);
        });
        cairo_new_sub_path(p);
        cairo_arc_negative(p, cx, cy, R * 0.62, 2 * kPi, 0);
        cairo_close_path(p);
      },
      kBrass, lw, -4 * k, -6 * k);
  for (int i = 0; i < 14; ++i) {
    double a = (i + 0.5) * 2 * kPi / 14;
    Rivet(cr, cx + std::cos(a) * R * 0.74, cy + std::sin(a) * R * 0.74, 5 * k);
  }
  // The fire in the middle of the cog.
  Flat(
      cr, [&](cairo_t* p) { Circle(p, cx, cy, R * 0.62); }, Colour::Hex("#2a1412"), lw);
  const Colour fc[3] = {Colour::Hex("#ff5a1a"), Colour::Hex("#ffa11f"), Colour::Hex("#fff07a")};
  for (int i = 0; i < 3; ++i) {
    double half = R * (0.42 - i * 0.12), fh = R * (0.95 - i * 0.25), base = cy + R * 0.42;
    Flat(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, cx - half, base);
          cairo_curve_to(p, cx - half * 1.2, base - fh * 0.5, cx - half * 0.2, base - fh * 0.7, cx,
                         base - fh);
          cairo_curve_to(p, cx + half * 0.3, base - fh * 0.6, cx + half * 1.2, base - fh * 0.5, cx + half,
                         base);
          cairo_close_path(p);
        },
        fc[i], i == 0 ? lw * 0.8 : 0);
  }
  Stroke(
      cr, [&](cairo_t* p) { Circle(p, cx, cy, R * 0.62); }, kInk, lw);
  Title(cr, "The Furnace Crew", 96 * k, cx, h * 0.75, w * 0.6, lw, Colour::Hex("#fff3a0"),
        Colour::Hex("#ff8a1f"));
  Title(cr, "presents", 40 * k, cx, h * 0.86, w * 0.3, lw * 0.6, kWhite, Colour::Hex("#c8c8d8"));
}

// The mascot's speech bubble: the text is written on it; the tail points down-left to her.
void DrawSpeechBubble(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s) * 0.8;
  // Bubble and tail as one shape: the ink is stroked twice as wide and the fill covers its
  // inner half, so no line runs where the tail joins.
  PathFn shape = [&](cairo_t* p) {
    Ellipse(p, s * 0.54, s * 0.46, s * 0.42, s * 0.37);
    cairo_new_sub_path(p);
    Polygon(p, {s * 0.42, s * 0.76, s * 0.05, s * 0.95, s * 0.2, s * 0.64});
  };
  cairo_new_path(cr);
  shape(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, lw * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  Set(cr, Colour::Hex("#e8dcc8"));
  cairo_fill(cr);
  cairo_save(cr);
  shape(cr);
  cairo_clip(cr);
  cairo_translate(cr, -s * 0.02, -s * 0.03);
  shape(cr);
  Set(cr, Colour::Hex("#fffaf0"));
  cairo_fill(cr);
  cairo_restore(cr);
  Stroke(
      cr, [&](cairo_t* p) { cairo_arc(p, s * 0.5, s * 0.42, s * 0.3, kPi * 1.1, kPi * 1.4); }, kWhite,
      lw * 1.4);
}

// A link badge of the community page: a rounded tile with a generic share or chat sign.
void DrawLinkBadge(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s) * 0.9;
  const std::string kind = f.p.Str("kind");
  const Colour col = f.p.Col("colour", "#f29a1f");
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, lw, lw, s - 2 * lw, s - 2 * lw, s * 0.22); }, col, lw, s * 0.05);
  if (kind == "chat") {
    ChatGlyph(cr, s / 2, s * 0.52, s * 0.9, lw, col);
  } else {
    ShareGlyph(cr, s / 2, s / 2, s * 0.9, lw);
  }
}

const ArtEntry kMenuIcon("menu_icon", DrawMenuIcon);
const ArtEntry kOptionButton("option_button", DrawOptionButton);
const ArtEntry kMascot("mascot", DrawMascot);
const ArtEntry kSplash("splash", DrawSplash);
const ArtEntry kBubble("speech_bubble", DrawSpeechBubble);
const ArtEntry kBadge("link_badge", DrawLinkBadge);

}  // namespace
}  // namespace Assets
