/*
 * Draws pictures by stacking filled and stroked paths from back to front, so the order of calls
 * inside a function decides what hides what. Sizes are fractions of the s, or w and h, passed in,
 * while lw sets the ink width separately. Shapes needed more than once, such as the rocket's body
 * or the canopy, are lambdas taking the context, so one outline can be filled, used as a clip and
 * stroked again. Parabomb reuses Bomb for its load, and the lettered pictures get glyph outlines
 * from Lettering::TextPath.
 */
#include "assets/generator/art/Icons.h"

#include <cmath>

#include "assets/generator/art/Cartoon.h"
#include "assets/generator/art/Lettering.h"

namespace Assets::Icons {

using namespace Cartoon;

void Star(cairo_t* cr, double cx, double cy, double s, double lw, double turn) {
  Shaded(
      cr, [&](cairo_t* c) { StarPath(c, cx, cy, s / 2, s * 0.22, 5, turn); }, Colour::Hex("#ffd21f"), lw,
      s * 0.06);
}

void Rocket(cairo_t* cr, double cx, double cy, double s, double lw, double angle, double flame) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  // All parts are laid out in the rotated axes, with the nose at +L and the tail at -0.6L. For s =
  // 100 that is x = 50 and x = -30, and the hull is 34 thick.
  double L = s * 0.5, R = s * 0.17;
  // Flame behind the tail.
  double fl = s * (0.22 + 0.1 * std::sin(flame * 2 * kPi));
  // The flame's length swings between 0.12s and 0.32s: for s = 100 it is 22 at phase 0 and 32 at
  // phase 0.25. Its base at -0.55L lies inside the hull, so the body drawn later hides the joint.
  Flat(
      cr,
      [&](cairo_t* c) {
        Polygon(c, {-L * 0.55, -R * 0.8, -L * 0.55 - fl, 0, -L * 0.55, R * 0.8});
      },
      Colour::Hex("#ff9d1c"), lw * 0.8);
  Flat(
      cr,
      [&](cairo_t* c) {
        Polygon(c, {-L * 0.55, -R * 0.4, -L * 0.55 - fl * 0.55, 0, -L * 0.55, R * 0.4});
      },
      Colour::Hex("#fff27a"), 0);
  // Fins.
  Shaded(
      cr,
      [&](cairo_t* c) {
        Polygon(c, {-L * 0.2, -R, -L * 0.62, -R * 2.1, -L * 0.62, -R * 0.6});
      },
      Colour::Hex("#2f6fd6"), lw, 1);
  Shaded(
      cr,
      [&](cairo_t* c) {
        Polygon(c, {-L * 0.2, R, -L * 0.62, R * 2.1, -L * 0.62, R * 0.6});
      },
      Colour::Hex("#2f6fd6"), lw, 1);
  // Body with a pointed nose.
  PathFn body = [&](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, -L * 0.6, -R);
    cairo_line_to(c, L * 0.35, -R);
    cairo_curve_to(c, L * 0.7, -R, L * 0.95, -R * 0.3, L, 0);
    cairo_curve_to(c, L * 0.95, R * 0.3, L * 0.7, R, L * 0.35, R);
    cairo_line_to(c, -L * 0.6, R);
    cairo_close_path(c);
  };
  Shaded(cr, body, Colour::Hex("#e8453c"), lw, s * 0.05, false);
  // White band and window.
  cairo_save(cr);
  // The band's rectangle is taller than the hull, and the clip trims it to the curved outline. A
  // clip can only be widened again by cairo_restore, hence the inner save and restore pair.
  body(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, L * 0.35, -R * 2, L * 0.12, R * 4);
  Set(cr, kWhite);
  cairo_fill(cr);
  cairo_restore(cr);
  // The band is painted right up to the path, over the inner half of the ink line, so the outline
  // is stroked after it.
  Stroke(cr, body, kInk, lw);
  Flat(
      cr, [&](cairo_t* c) { Circle(c, L * 0.02, 0, R * 0.5); }, Colour::Hex("#9fe3ff"), lw * 0.7);
  cairo_restore(cr);
}

void Bomb(cairo_t* cr, double cx, double cy, double s, double lw, double spark) {
  double r = s * 0.36;
  // The ball sits below the centre to make room for the fuse. For s = 100 the fuse ends 46 above
  // cy and the ball's lowest point is 44 below it.
  double by = cy + s * 0.08;
  // Fuse.
  cairo_new_path(cr);
  cairo_move_to(cr, cx + r * 0.45, by - r * 0.85);
  cairo_curve_to(cr, cx + r * 0.7, by - r * 1.35, cx + r * 1.05, by - r * 1.2, cx + r * 1.1, by - r * 1.5);
  Set(cr, kInk);
  cairo_set_line_width(cr, lw * 2.2);
  // Preserving the path lets the same curve be stroked again, narrower, which leaves an ink rim of
  // 0.65 lw on either side of the cord.
  cairo_stroke_preserve(cr);
  Set(cr, Colour::Hex("#c9a36b"));
  cairo_set_line_width(cr, lw * 0.9);
  cairo_stroke(cr);
  // Cap.
  Shaded(
      cr, [&](cairo_t* c) { RoundRect(c, cx + r * 0.15, by - r * 1.1, r * 0.6, r * 0.45, r * 0.1); },
      Colour::Hex("#7a8290"), lw * 0.8, 1, false);
  // Drawn after the cap so that the ball covers the cap's lower edge and the cap seems to grow out
  // of it.
  Shaded(
      cr, [&](cairo_t* c) { Circle(c, cx, by, r); }, Colour::Hex("#3b3f52"), lw, s * 0.07);
  // Spark.
  double sr = s * (0.12 + 0.05 * std::sin(spark * 2 * kPi));
  Flat(
      cr, [&](cairo_t* c) { StarPath(c, cx + r * 1.1, by - r * 1.5, sr, sr * 0.4, 6, spark); },
      Colour::Hex("#ffdd33"), lw * 0.6);
  Flat(
      cr, [&](cairo_t* c) { Circle(c, cx + r * 1.1, by - r * 1.5, sr * 0.3); }, kWhite, 0);
}

void Helmet(cairo_t* cr, double cx, double cy, double s, double lw, bool lit, bool cracked) {
  double w = s, h = s * 0.5;
  double base = cy + h * 0.45;
  // Beacon on top.
  if (lit) Glow(cr, cx, base - h * 0.95, s * 0.22, Colour::Hex("#ff8a2a"), 0.8);
  Shaded(
      cr, [&](cairo_t* c) { RoundRect(c, cx - w * 0.08, base - h * 1.05, w * 0.16, h * 0.28, w * 0.04); },
      lit ? Colour::Hex("#ff7a1a") : Colour::Hex("#8a4a2a"), lw * 0.7, 1, false);
  // A curve with both control points at the same height rises to only three quarters of it, so the
  // dome's top is about 0.79h above base, not 1.05h. The beacon's lower edge at 0.77h is therefore
  // tucked just behind the dome, and the ridge starts just inside it. Changing the 1.05 means
  // moving both.
  PathFn dome = [&](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, cx - w * 0.38, base);
    cairo_curve_to(c, cx - w * 0.38, base - h * 1.05, cx + w * 0.38, base - h * 1.05, cx + w * 0.38, base);
    cairo_close_path(c);
  };
  Shaded(cr, dome, Colour::Hex("#ffc61a"), lw, s * 0.05);
  // Ridge.
  Stroke(
      cr,
      [&](cairo_t* c) {
        cairo_move_to(c, cx, base - h * 0.78);
        cairo_line_to(c, cx, base - h * 0.05);
      },
      kInk, lw * 0.7);
  // Brim.
  Shaded(
      cr, [&](cairo_t* c) { RoundRect(c, cx - w * 0.5, base - h * 0.08, w, h * 0.28, h * 0.12); },
      Colour::Hex("#f0a812"), lw, 1.5, false);
  if (cracked) {
    Stroke(
        cr,
        [&](cairo_t* c) {
          cairo_move_to(c, cx - w * 0.22, base - h * 0.7);
          cairo_line_to(c, cx - w * 0.12, base - h * 0.45);
          cairo_line_to(c, cx - w * 0.2, base - h * 0.3);
          cairo_line_to(c, cx - w * 0.08, base - h * 0.08);
        },
        kInk, lw * 0.8);
  }
}

void Parabomb(cairo_t* cr, double cx, double cy, double s, double lw, double sway) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, sway);
  double cw = s * 0.46, top = -s * 0.46, rim = -s * 0.12;
  // Strings.
  Stroke(
      cr,
      [&](cairo_t* c) {
        cairo_move_to(c, -cw, rim);
        cairo_line_to(c, 0, s * 0.12);
        cairo_line_to(c, cw, rim);
        cairo_move_to(c, 0, rim);
        cairo_line_to(c, 0, s * 0.12);
      },
      kInk, lw * 0.55);
  // Canopy with stripes.
  PathFn canopy = [&](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, -cw, rim);
    cairo_curve_to(c, -cw, top, cw, top, cw, rim);
    cairo_curve_to(c, cw * 0.6, rim - s * 0.06, cw * 0.3, rim - s * 0.06, 0, rim);
    cairo_curve_to(c, -cw * 0.3, rim - s * 0.06, -cw * 0.6, rim - s * 0.06, -cw, rim);
    cairo_close_path(c);
  };
  Shaded(cr, canopy, Colour::Hex("#f4f4f4"), lw, s * 0.04, false);
  cairo_save(cr);
  canopy(cr);
  cairo_clip(cr);
  Set(cr, Colour::Hex("#e8453c"));
  // The canopy is 2cw wide and each red stripe 0.4cw, which gives five equal bands: white, red,
  // white, red, white. Both rectangles overshoot the canopy vertically and rely on the clip.
  cairo_rectangle(cr, -cw * 0.6, top, cw * 0.4, s);
  cairo_rectangle(cr, cw * 0.2, top, cw * 0.4, s);
  cairo_fill(cr);
  cairo_restore(cr);
  Stroke(cr, canopy, kInk, lw);
  cairo_restore(cr);
  // Drawn after the restore, so the bomb stays upright while the canopy tilts. The constant spark
  // phase keeps its spark from flickering.
  Bomb(cr, cx + std::sin(sway) * s * 0.2, cy + s * 0.27, s * 0.5, lw * 0.8, 0.3);
}

void Boot(cairo_t* cr, double cx, double cy, double s, double lw) {
  // With this offset the cuff's top and the sole's bottom are both 0.46s from cy, so the boot is
  // centred vertically.
  double x = cx - s * 0.4, y = cy - s * 0.42;
  PathFn boot = [&](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, x + s * 0.12, y);
    cairo_line_to(c, x + s * 0.45, y);
    cairo_line_to(c, x + s * 0.45, y + s * 0.45);
    cairo_curve_to(c, x + s * 0.6, y + s * 0.5, x + s * 0.85, y + s * 0.52, x + s * 0.85, y + s * 0.72);
    cairo_line_to(c, x + s * 0.85, y + s * 0.8);
    cairo_line_to(c, x + s * 0.05, y + s * 0.8);
    cairo_line_to(c, x + s * 0.08, y + s * 0.45);
    cairo_close_path(c);
  };
  Shaded(cr, boot, Colour::Hex("#8a4b2a"), lw, s * 0.05);
  // Sole and cuff.
  Shaded(
      cr, [&](cairo_t* c) { RoundRect(c, x + s * 0.02, y + s * 0.76, s * 0.88, s * 0.12, s * 0.04); },
      Colour::Hex("#3b3542"), lw * 0.9, 1, false);
  Shaded(
      cr, [&](cairo_t* c) { RoundRect(c, x + s * 0.08, y - s * 0.04, s * 0.42, s * 0.13, s * 0.04); },
      Colour::Hex("#c9793e"), lw * 0.9, 1, false);
  // Speed lines behind the heel.
  for (int i = 0; i < 3; ++i) {
    Stroke(
        cr,
        [&](cairo_t* c) {
          // The middle line is the longest: it spans 0.09s, while the outer two span 0.04s.
          double ly = y + s * (0.3 + i * 0.16);
          cairo_move_to(c, x - s * 0.06, ly);
          cairo_line_to(c, x - s * 0.04 - s * (0.06 + 0.05 * (i % 2)), ly);
        },
        kWhite, lw * 0.9);
  }
}

void Scaffold(cairo_t* cr, double x, double y, double w, double h, double lw, const Colour& c) {
  // Beams take 14% of the shorter side, but stay wider than the ink line when the box is tiny.
  double b = std::max(lw * 1.3, std::min(w, h) * 0.14);
  auto beam = [&](double x0, double y0, double x1, double y1) {
    OutlinedStroke(
        cr,
        [&](cairo_t* cc) {
          cairo_move_to(cc, x0, y0);
          cairo_line_to(cc, x1, y1);
        },
        c, b, b + lw * 2);
  };
  // The inset is half of the wider, inked stroke, which keeps the frame's long edges inside the
  // given rectangle. For a 64 by 64 box with lw = 2, b is 8.96 and i is 6.48.
  double i = b / 2 + lw;
  // Diagonals go first, so that the four frame beams cover their ends.
  beam(x + i, y + i, x + w - i, y + h - i);
  beam(x + w - i, y + i, x + i, y + h - i);
  beam(x + i, y + i, x + w - i, y + i);
  beam(x + i, y + h - i, x + w - i, y + h - i);
  beam(x + i, y + i, x + i, y + h - i);
  beam(x + w - i, y + i, x + w - i, y + h - i);
  // Clamps at the corners.
  for (double px : {x + i, x + w - i}) {
    for (double py : {y + i, y + h - i}) Rivet(cr, px, py, b * 0.4);
  }
}

void Gas(cairo_t* cr, double cx, double cy, double s, double lw, double phase) {
  for (int i = 0; i < 3; ++i) {
    // The step of 2.1 radians is close to a third of a turn, so the puffs swell one after another.
    // Only the radius follows phase, between 0.16s and 0.24s; the centres stay put.
    double a = phase * 2 * kPi + i * 2.1;
    double r = s * (0.2 + 0.04 * std::sin(a));
    double px = cx + s * 0.2 * std::cos(i * 2.1 + 0.5), py = cy + s * 0.14 * std::sin(i * 2.1 + 0.5);
    Puff(cr, px, py, r, Colour::Hex("#b5e04a"), lw * 0.8, 17 + i);
  }
  // A little stink wiggle.
  Stroke(
      cr,
      [&](cairo_t* c) {
        double x0 = cx - s * 0.05, y0 = cy - s * 0.3;
        cairo_move_to(c, x0, y0);
        cairo_curve_to(c, x0 - s * 0.12, y0 - s * 0.06, x0 + s * 0.12, y0 - s * 0.12, x0, y0 - s * 0.2);
      },
      kInk, lw * 0.8);
}

void Lightning(cairo_t* cr, double cx, double cy, double s, double lw, const Colour& c) {
  Shaded(
      cr,
      [&](cairo_t* p) {
        Polygon(p, {cx + s * 0.1, cy - s * 0.5, cx - s * 0.28, cy + s * 0.06, cx - s * 0.02, cy + s * 0.06,
                    cx - s * 0.12, cy + s * 0.5, cx + s * 0.28, cy - s * 0.08, cx + s * 0.02, cy - s * 0.08});
      },
      c, lw, s * 0.04, false);
}

void Gem(cairo_t* cr, double cx, double cy, double s, double lw, const Colour& c) {
  PathFn gem = [&](cairo_t* p) {
    Polygon(p, {cx - s * 0.5, cy - s * 0.12, cx - s * 0.25, cy - s * 0.42, cx + s * 0.25, cy - s * 0.42,
                cx + s * 0.5, cy - s * 0.12, cx, cy + s * 0.48});
  };
  Shaded(cr, gem, c, lw, s * 0.06, false);
  Stroke(
      cr,
      [&](cairo_t* p) {
        // These facet lines end on corners of the outline above, so both sets of fractions must
        // change together.
        cairo_move_to(p, cx - s * 0.5, cy - s * 0.12);
        cairo_line_to(p, cx + s * 0.5, cy - s * 0.12);
        cairo_move_to(p, cx - s * 0.2, cy - s * 0.12);
        cairo_line_to(p, cx, cy + s * 0.48);
        cairo_line_to(p, cx + s * 0.2, cy - s * 0.12);
      },
      kInk, lw * 0.5);
  Flat(
      cr,
      [&](cairo_t* p) {
        Polygon(p, {cx - s * 0.3, cy - s * 0.16, cx - s * 0.18, cy - s * 0.36, cx - s * 0.05, cy - s * 0.16});
      },
      c.Lighter(0.65), 0);
}

void Digit(cairo_t* cr, const char* text, double cx, double cy, double size, double lw, const Colour& fill) {
  cairo_new_path(cr);
  Lettering::TextPath(cr, text, size, cx, cy);
  Set(cr, kInk);
  cairo_set_line_width(cr, lw * 2);
  // Stroking before filling lets the fill hide the inner half of the line. The glyph keeps its
  // full shape and an ink rim of lw remains outside.
  cairo_stroke_preserve(cr);
  Set(cr, fill);
  cairo_fill(cr);
}

void KeyCap(cairo_t* cr, double cx, double cy, double w, double h, const char* label, double lw) {
  Shaded(
      cr, [&](cairo_t* c) { RoundRect(c, cx - w / 2, cy - h / 2, w, h, h * 0.22); }, Colour::Hex("#e9e6dc"),
      lw, h * 0.12, false);
  // Long labels shrink to fit the width. On a 40 by 40 cap one character gets size 18, limited by
  // the height, and four characters get 12.8. The minimum length of 1 prevents a division by zero
  // for an empty label.
  double size =
      std::min(h * 0.45, w * 0.8 / std::max<size_t>(1, std::char_traits<char>::length(label)) * 1.6);
  cairo_new_path(cr);
  Lettering::TextPath(cr, label, size, cx - h * 0.04, cy - h * 0.06);
  Set(cr, kInk);
  cairo_fill(cr);
}

}  // namespace Assets::Icons
