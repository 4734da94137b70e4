/*
 * Draws ink-outlined shapes with cairo in two layers. Path helpers append an outline to the
 * current path and paint nothing. Painting helpers take such a path as a callback and run it again
 * for the fill, the shading and the stroke, so a callback must append the same shape on each call.
 * Later layers cover earlier ones, and the shaded and flat shapes get their ink line last. Y grows
 * downwards, so a negative offset shifts a layer up and to the left. The cairo context carries the
 * path, source, clip and transform from one call to the next.
 */
#include "assets/generator/art/Cartoon.h"

#include <cmath>

#include "assets/generator/Rng.h"

namespace Assets::Cartoon {

void Set(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
// The given alpha replaces c.a; the two are not multiplied.
void Set(cairo_t* cr, const Colour& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// The floor of 1.5 takes over below a size of 31.5; a size of 64 gives about 3.05.
double Ink(double size) { return std::max(1.5, size / 21.0); }

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius over half the shorter side would make the corner arcs overlap, so a 20 by 10 box gets
  // at most 5.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // The unit circle is added under the scaled transform, but the path outlives the restore, so a
  // later stroke keeps an even width. rx and ry must not be zero, as cairo rejects a singular
  // matrix.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double r = i % 2 == 0 ? outer : inner;
    // Starts straight up and steps by pi / points: five points give ten corners 36 degrees apart.
    double a = -kPi / 2 + turn + i * kPi / points;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

void Polygon(cairo_t* cr, std::initializer_list<double> xy) {
  cairo_new_sub_path(cr);
  bool first = true;
  // Stops when fewer than two numbers remain, so a trailing odd value is ignored.
  for (auto it = xy.begin(); it != xy.end() && it + 1 != xy.end(); it += 2) {
    if (first) {
      cairo_move_to(cr, *it, *(it + 1));
      first = false;
    } else {
      cairo_line_to(cr, *it, *(it + 1));
    }
  }
  cairo_close_path(cr);
}

void RadialPath(cairo_t* cr, double cx, double cy, int n, const std::function<double(int, double)>& radius) {
  cairo_new_sub_path(cr);
  for (int i = 0; i <= n; ++i) {
    double a = i * 2 * kPi / n;
    double r = radius(i, a);
    double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

void Shaded(cairo_t* cr, const PathFn& path, const Colour& base, double lineWidth, double depth, bool glint) {
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip_preserve(cr);
  Set(cr, base.Darker(0.32));
  cairo_fill(cr);
  cairo_save(cr);
  // With a depth of 3 the base copy moves 2.1 left and 3 up, and the clip trims it, leaving the
  // dark strip at the lower right.
  cairo_translate(cr, -depth * 0.7, -depth);
  path(cr);
  Set(cr, base);
  cairo_fill(cr);
  cairo_restore(cr);
  if (glint) {
    double x1, y1, x2, y2;
    path(cr);
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_new_path(cr);
    double w = x2 - x1, h = y2 - y1;
    Ellipse(cr, x1 + w * 0.3, y1 + h * 0.22, w * 0.14, h * 0.07);
    Set(cr, kWhite, 0.55);
    cairo_fill(cr);
  }
  // Dropping the clip before the stroke lets the outer half of the ink line show.
  cairo_restore(cr);
  Stroke(cr, path, kInk, lineWidth);
}

void Flat(cairo_t* cr, const PathFn& path, const Colour& fill, double lineWidth) {
  cairo_new_path(cr);
  path(cr);
  Set(cr, fill);
  cairo_fill(cr);
  Stroke(cr, path, kInk, lineWidth);
}

void Stroke(cairo_t* cr, const PathFn& path, const Colour& colour, double lineWidth) {
  // A width of zero means no outline, which lets Flat fill alone.
  if (lineWidth <= 0) return;
  cairo_new_path(cr);
  path(cr);
  Set(cr, colour);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

void OutlinedStroke(cairo_t* cr, const PathFn& path, const Colour& colour, double lineWidth,
                    double inkWidth) {
  Stroke(cr, path, kInk, inkWidth);
  Stroke(cr, path, colour, lineWidth);
}

void ShadedWithHoles(cairo_t* cr, const PathFn& path, const Colour& base, double lineWidth, double dx,
                     double dy) {
  cairo_save(cr);
  // Must be set before the clip, which reads the fill rule; inner loops then stay open.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  Set(cr, base.Darker(0.3));
  cairo_paint(cr);
  // The dark layer stays put and the base copy moves, so the edge shows on the side away from (dx,
  // dy).
  cairo_translate(cr, dx, dy);
  path(cr);
  Set(cr, base);
  cairo_fill(cr);
  cairo_restore(cr);
  Stroke(cr, path, kInk, lineWidth);
}

void Rivet(cairo_t* cr, double x, double y, double r) {
  Circle(cr, x, y, r);
  Set(cr, kInk, 0.85);
  cairo_fill(cr);
  Circle(cr, x - r * 0.3, y - r * 0.3, r * 0.45);
  Set(cr, kWhite, 0.6);
  cairo_fill(cr);
}

void CornerRivets(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
  Rivet(cr, x0, y0, r);
  Rivet(cr, x1, y0, r);
  Rivet(cr, x0, y1, r);
  Rivet(cr, x1, y1, r);
}

void Plate(cairo_t* cr, double x, double y, double w, double h, const Colour& base, double lw, bool rivets) {
  // Half the line plus 0.5 keeps the whole outline inside the rectangle: lw 3 insets the path by
  // 2.
  double in = lw / 2 + 0.5;
  double r = std::min(w, h) * 0.14;
  PathFn outer = [&](cairo_t* c) { RoundRect(c, x + in, y + in, w - 2 * in, h - 2 * in, r); };
  Shaded(cr, outer, base, lw, std::min(w, h) * 0.07, false);
  // Bevel: a light line along the top and left inside the outline.
  cairo_save(cr);
  cairo_new_path(cr);
  outer(cr);
  cairo_clip(cr);
  cairo_set_line_width(cr, lw * 0.8);
  Set(cr, kWhite, 0.45);
  cairo_move_to(cr, x + in + lw, y + h - in - r);
  cairo_line_to(cr, x + in + lw, y + in + lw);
  cairo_line_to(cr, x + w - in - r, y + in + lw);
  cairo_stroke(cr);
  cairo_restore(cr);
  if (rivets) {
    double m = in + lw + std::min(w, h) * 0.06;
    double rr = std::max(1.2, std::min(w, h) * 0.035);
    CornerRivets(cr, x + m, y + m, x + w - m, y + h - m, rr);
  }
}

void Wrapped(cairo_t* cr, double w, double h, const std::function<void()>& draw) {
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      cairo_save(cr);
      cairo_translate(cr, i * w, j * h);
      draw();
      cairo_restore(cr);
    }
  }
}

void Glow(cairo_t* cr, double cx, double cy, double r, const Colour& c, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, alpha * 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  Circle(cr, cx, cy, r);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this drops only the local one.
  cairo_pattern_destroy(g);
}

void Puff(cairo_t* cr, double cx, double cy, double r, const Colour& base, double lw, unsigned seed,
          double alpha) {
  Rng rng(seed);
  // Drawn once up front, because path runs three times and must give the same circles.
  double xs[5], ys[5], rs[5];
  for (int i = 0; i < 5; ++i) {
    double a = i * 2 * kPi / 5 + rng.Range(-0.3, 0.3);
    xs[i] = cx + std::cos(a) * r * 0.45;
    ys[i] = cy + std::sin(a) * r * 0.4;
    rs[i] = r * rng.Range(0.45, 0.62);
  }
  PathFn path = [&](cairo_t* c) {
    for (int i = 0; i < 5; ++i) Circle(c, xs[i], ys[i], rs[i]);
    Circle(c, cx, cy, r * 0.6);
  };
  // The layers are painted opaque in a group and alpha is applied once at the end, so covered
  // lines don't show through. The group also confines the line width and fill rule set below.
  cairo_push_group(cr);
  // Union of the circles: outline first, then fills on top hide the inner lines.
  cairo_set_line_width(cr, lw * 2);
  Set(cr, kInk);
  cairo_new_path(cr);
  path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_stroke_preserve(cr);
  Set(cr, base.Darker(0.25));
  cairo_fill(cr);
  cairo_save(cr);
  path(cr);
  cairo_clip(cr);
  cairo_translate(cr, -r * 0.08, -r * 0.12);
  path(cr);
  Set(cr, base);
  cairo_fill(cr);
  cairo_restore(cr);
  Circle(cr, cx - r * 0.3, cy - r * 0.3, r * 0.16);
  Set(cr, kWhite, 0.5);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

}  // namespace Assets::Cartoon
