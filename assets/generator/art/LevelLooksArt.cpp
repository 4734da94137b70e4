// The six level looks, one per page of eight levels: a background (level_background look=N)
// and two parallax layers (level_layer look=N layer=a|b). Backgrounds are stretched over
// 1800x1800, so they stay soft and low in contrast; the field covers the middle of the
// texture (about 14-86 % across, 22-75 % down). Layers tile on both axes (every shape is
// drawn again a texture-width and -height away) and keep a low alpha.
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/generator/Art.h"
#include "assets/generator/art/Cartoon.h"

namespace Assets {
namespace {

using namespace Cartoon;

// Paints the backdrop art in cairo through two entry points, DrawLevelBackground and
// DrawLevelLayer, which the ArtEntry objects at the end tie to their names. Each entry point
// checks its parameters, picks a drawing function from a table and hands it the context, the size
// and one random generator. The generator is passed by reference, so one extra draw shifts the
// random values of whatever is drawn later in the same picture. Shapes are painted back to front.
// Some helpers only build a path that the caller must colour and fill (Ridge, Hills, Glint,
// Cloud), while Spokes, Chain and Hook stroke with whatever source is current.
struct Stop {
  // Position as a share of the height, 0 at the top edge and 1 at the bottom.
  double at;
  const char* hex;
};

// Both ends of the pattern line have x = 0, so the colour changes with y only.
void VerticalGradient(cairo_t* cr, double w, double h, std::initializer_list<Stop> stops) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  for (const auto& s : stops) {
    Colour c = Colour::Hex(s.hex);
    cairo_pattern_add_color_stop_rgb(g, s.at, c.r, c.g, c.b);
  }
  cairo_set_source(cr, g);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  // cairo_set_source took its own reference, so this drops only the local one. The gradient stays
  // the current source until the caller sets another.
  cairo_pattern_destroy(g);
}

// A flat veil over everything: lowers the contrast so the blocks stand out.
void Veil(cairo_t* cr, double w, double h, const char* hex, double alpha) {
  // With alpha 0.18 each pixel keeps 82 % of its own colour, so the difference between two pixels
  // also shrinks to 82 %. It has to come last in a background, because shapes painted after it
  // would keep their full contrast.
  Set(cr, Colour::Hex(hex), alpha);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// A ridge line from left to right through random heights, closed along the bottom.
void Ridge(cairo_t* cr, double w, double h, double base, double rough, int points, Rng& rng) {
  // Builds the path only; the caller sets a colour and fills. It takes points + 1 random draws,
  // and points must be above 0 because it is the divisor. The first vertex lies at x = 0 and the
  // last at x = w, so the ridge reaches both edges.
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0, h);
  for (int i = 0; i <= points; ++i) cairo_line_to(cr, i * w / points, base + rng.Range(-rough, rough));
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
}

// Soft round hills: arcs along a base line.
void Hills(cairo_t* cr, double w, double h, double base, double bump, int count, Rng& rng) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0, h);
  cairo_line_to(cr, 0, base);
  // Each hill is as wide as one step, so count must be above 0. Like Ridge, this leaves a closed
  // path for the caller to fill.
  double step = w / count;
  for (int i = 0; i < count; ++i) {
    double x0 = i * step, top = base - bump * rng.Range(0.5, 1.0);
    // Both control points sit at top, and such a curve rises only three quarters of the way to
    // them. With bump = 0.1 h and a draw of 1.0 the crest is 0.075 h above the base. Neighbouring
    // hills meet at the base line.
    cairo_curve_to(cr, x0 + step * 0.25, top, x0 + step * 0.75, top, x0 + step, base);
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
}

// Draws n lines at equal angles from the centre, so n = 6 puts them 60 degrees apart. The colour
// is whatever source the caller left set, but the line width is changed here and stays changed.
void Spokes(cairo_t* cr, double cx, double cy, double r, int n, double lw) {
  cairo_set_line_width(cr, lw);
  for (int i = 0; i < n; ++i) {
    double a = i * 2 * kPi / n;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
  }
  cairo_stroke(cr);
}

// A four-pointed glint.
void Glint(cairo_t* cr, double cx, double cy, double r) { StarPath(cr, cx, cy, r, r * 0.22, 4); }

// ---------------------------------------------------------------------------------------------
// Backgrounds.

// 1: factory floor. Brick hall with tall arched windows and machines in silhouette.
void FactoryBackground(cairo_t* cr, double w, double h, Rng& rng) {
  VerticalGradient(cr, w, h, {{0, "#1d1924"}, {0.5, "#35292f"}, {0.85, "#553a2e"}, {1, "#5e4030"}});
  // Brick courses, faint.
  for (int row = 0; row * 12 < h; ++row) {
    // Columns start at -1 because odd rows are shifted right by half a brick, 14 of 28. Without
    // that column an odd row would begin at x = 14 and leave a gap at the left edge.
    for (int col = -1; col * 28 < w; ++col) {
      double x = col * 28 + (row % 2) * 14, y = row * 12;
      // A 26 x 10 brick inside a 28 x 12 cell leaves a joint 2 wide, where the gradient shows
      // through.
      cairo_rectangle(cr, x + 1, y + 1, 26, 10);
      Set(cr, rng.Unit() < 0.5 ? Colour::Hex("#4a3438") : Colour::Hex("#2a2128"), 0.18);
      cairo_fill(cr);
    }
  }
  // Arched windows with warm light.
  for (int i = 0; i < 4; ++i) {
    double cx = w * (0.16 + i * 0.227), top = h * 0.2, ww = w * 0.12, wh = h * 0.36;
    Glow(cr, cx, top + wh * 0.5, ww * 1.6, Colour::Hex("#ffb35a"), 0.15);
    // Kept as a function because the outline is needed twice: cairo_fill consumes the path, and
    // Stroke builds it again after the bars are drawn, so the frame covers their ends.
    auto arch = [&](cairo_t* c) {
      cairo_new_sub_path(c);
      // With y pointing down, the angles from pi to 2 pi run over the top of the circle, from the
      // left springing point to the right one.
      cairo_arc(c, cx, top + ww / 2, ww / 2, kPi, 2 * kPi);
      cairo_line_to(c, cx + ww / 2, top + wh);
      cairo_line_to(c, cx - ww / 2, top + wh);
      cairo_close_path(c);
    };
    arch(cr);
    Set(cr, Colour::Hex("#86644c"));
    cairo_fill(cr);
    Set(cr, Colour::Hex("#2a2027"));
    cairo_set_line_width(cr, 2);
    for (int k = 1; k < 3; ++k) {
      cairo_move_to(cr, cx - ww / 2 + k * ww / 3, top);
      cairo_line_to(cr, cx - ww / 2 + k * ww / 3, top + wh);
    }
    for (int k = 1; k < 5; ++k) {
      // The crossbars divide only the straight part below the arch, wh - ww / 2, into five equal
      // panes.
      cairo_move_to(cr, cx - ww / 2, top + ww / 2 + k * (wh - ww / 2) / 5);
      cairo_line_to(cr, cx + ww / 2, top + ww / 2 + k * (wh - ww / 2) / 5);
    }
    cairo_stroke(cr);
    Stroke(cr, arch, Colour::Hex("#2a2027"), 4);
  }
  // Machines: presses and a flywheel.
  const Colour dark = Colour::Hex("#241b22");
  Set(cr, dark);
  for (int i = 0; i < 5; ++i) {
    double x = w * (0.02 + i * 0.21) + rng.Range(-8, 8), bw = w * rng.Range(0.1, 0.14);
    double top = h * rng.Range(0.66, 0.72);
    // Three rectangles per machine: a body down to the bottom edge, a stack on it and a wider cap
    // across the stack. They collect in one path for a single fill after the loop, so overlapping
    // machines stay one flat silhouette.
    cairo_rectangle(cr, x, top, bw, h - top);
    cairo_rectangle(cr, x + bw * 0.35, top - h * 0.08, bw * 0.3, h * 0.08);
    cairo_rectangle(cr, x - 4, top - h * 0.1, bw + 8, h * 0.025);
  }
  cairo_fill(cr);
  double fx = w * 0.62, fy = h * 0.74, fr = h * 0.11;
  // Even-odd turns the inner circle into a hole and leaves a rim. The rule sticks to the context,
  // so it is put back to winding before anything else is filled.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  Circle(cr, fx, fy, fr);
  Circle(cr, fx, fy, fr * 0.82);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // The spokes reach 0.85 of the radius while the rim starts at 0.82, so they run into it without
  // a gap. They take the dark source set before the machines.
  Spokes(cr, fx, fy, fr * 0.85, 6, 4);
  cairo_rectangle(cr, 0, h * 0.88, w, h * 0.12);
  cairo_fill(cr);
  Veil(cr, w, h, "#3a2a30", 0.18);
}

// 2: caves. Blue-green rock with stalactites, mine lamps on a rope and crystals.
void CaveBackground(cairo_t* cr, double w, double h, Rng& rng) {
  VerticalGradient(cr, w, h, {{0, "#0c151c"}, {0.45, "#153039"}, {1, "#1b3a3a"}});
  // Rock strata.
  for (int k = 0; k < 6; ++k) {
    // Each ridge is filled down to the bottom edge, so the tint builds up with depth. Below the
    // sixth one only about 35 % of the gradient is left (0.84 to the sixth power).
    Ridge(cr, w, h, h * (0.15 + k * 0.16), 10, 16, rng);
    Set(cr, Colour::Hex("#0a1418"), 0.16);
    cairo_fill(cr);
  }
  // Stalactites from the roof, stalagmites from the floor.
  Set(cr, Colour::Hex("#0b151b"));
  cairo_rectangle(cr, 0, 0, w, h * 0.06);
  cairo_fill(cr);
  for (int i = 0; i < 18; ++i) {
    double x = rng.Range(0, w), bw = rng.Range(10, 28), len = h * rng.Range(0.06, 0.2);
    // The bases sit at 0.05 h, inside the roof strip that ends at 0.06 h, so no seam shows where a
    // stalactite meets the rock.
    Polygon(cr, {x - bw, h * 0.05, x + bw, h * 0.05, x + rng.Range(-3, 3), h * 0.05 + len});
  }
  cairo_fill(cr);
  Set(cr, Colour::Hex("#0e1a1e"));
  Ridge(cr, w, h, h * 0.86, 12, 10, rng);
  cairo_fill(cr);
  for (int i = 0; i < 12; ++i) {
    double x = rng.Range(0, w), bw = rng.Range(12, 30), len = h * rng.Range(0.06, 0.16);
    Polygon(cr, {x - bw, h * 0.88, x + bw, h * 0.88, x + rng.Range(-3, 3), h * 0.88 - len});
  }
  cairo_fill(cr);
  // Lamps hanging on a sagging rope.
  cairo_move_to(cr, 0, h * 0.12);
  cairo_curve_to(cr, w * 0.3, h * 0.3, w * 0.7, h * 0.3, w, h * 0.12);
  Set(cr, Colour::Hex("#26343a"));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (int i = 1; i < 6; ++i) {
    double t = i / 6.0, x = w * t;
    // Follows the height of the rope curve above: control heights 0.12, 0.3, 0.3, 0.12 give 0.12 +
    // 0.54 t (1 - t), and 0.135 * 4 is 0.54. At t = 0.5 that is 0.255 h, plus 8 to hang below the
    // rope. Change both places together. Horizontally x = w t is only close to the curve, 0.167 w
    // against about 0.157 w at the first lamp.
    double y = h * (0.12 + 0.135 * 4 * t * (1 - t)) + 8;
    Glow(cr, x, y, w * 0.1, Colour::Hex("#ffc870"), 0.28);
    Circle(cr, x, y, 5);
    Set(cr, Colour::Hex("#ffe2a0"));
    cairo_fill(cr);
  }
  // Crystal clusters near the floor.
  for (int i = 0; i < 6; ++i) {
    double x = w * (0.08 + i * 0.17) + rng.Range(-10, 10), y = h * rng.Range(0.8, 0.86);
    Glow(cr, x, y - 10, 40, Colour::Hex("#5fd3c8"), 0.25);
    for (int k = -1; k <= 1; ++k) {
      double tall = rng.Range(14, 26);
      // The tips are spaced 10 apart and the bases 8, so the outer shards lean outwards from the
      // middle one.
      Polygon(cr, {x + k * 8 - 4, y, x + k * 10, y - tall, x + k * 8 + 4, y});
      Set(cr, Colour::Hex("#4fa8a6"));
      cairo_fill(cr);
    }
  }
  Veil(cr, w, h, "#173036", 0.15);
}

// 3: garden under a summer sky. Rolling hills, a greenhouse and a windmill.
void GardenBackground(cairo_t* cr, double w, double h, Rng& rng) {
  VerticalGradient(cr, w, h, {{0, "#6f9fbe"}, {0.5, "#a9cbd6"}, {0.72, "#d8dcc0"}, {1, "#b9c89a"}});
  Glow(cr, w * 0.8, h * 0.16, w * 0.3, Colour::Hex("#fff2c0"), 0.5);
  Circle(cr, w * 0.8, h * 0.16, w * 0.05);
  Set(cr, Colour::Hex("#fff0c8"));
  cairo_fill(cr);
  // Far clouds.
  for (int i = 0; i < 5; ++i) {
    double cx = rng.Range(0, w), cy = h * rng.Range(0.1, 0.4), r = rng.Range(18, 34);
    for (int k = 0; k < 4; ++k)
      Circle(cr, cx + (k - 1.5) * r * 0.8, cy + (k % 2) * r * 0.2, r * (k % 3 ? 0.8 : 1));
    // The four circles are filled as one path, so their overlaps stay at 0.35 and do not turn
    // brighter.
    Set(cr, kWhite, 0.35);
    cairo_fill(cr);
  }
  Hills(cr, w, h, h * 0.66, h * 0.1, 4, rng);
  Set(cr, Colour::Hex("#98b48e"));
  cairo_fill(cr);
  // Windmill on the far hill.
  const Colour mill = Colour::Hex("#7d8f7e");
  Set(cr, mill);
  Polygon(cr, {w * 0.22, h * 0.62, w * 0.25, h * 0.47, w * 0.28, h * 0.62});
  cairo_fill(cr);
  cairo_set_line_width(cr, 4);
  for (int k = 0; k < 4; ++k) {
    double a = k * kPi / 2 + 0.4;
    cairo_move_to(cr, w * 0.25, h * 0.48);
    // Both offsets scale with w, so the sails keep equal lengths and right angles even if w and h
    // differ.
    cairo_line_to(cr, w * 0.25 + std::cos(a) * w * 0.07, h * 0.48 + std::sin(a) * w * 0.07);
  }
  cairo_stroke(cr);
  // Painted after the windmill and lower than the first hills, so this row lies in front of both.
  Hills(cr, w, h, h * 0.76, h * 0.08, 3, rng);
  Set(cr, Colour::Hex("#7fa276"));
  cairo_fill(cr);
  // Greenhouse: glass panes on an iron frame.
  double gx = w * 0.56, gy = h * 0.62, gw = w * 0.26, gh = h * 0.12;
  auto house = [&](cairo_t* c) {
    Polygon(c, {gx, gy + gh, gx, gy, gx + gw / 2, gy - gh * 0.5, gx + gw, gy, gx + gw, gy + gh});
  };
  house(cr);
  Set(cr, Colour::Hex("#d6ece6"), 0.7);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2);
  Set(cr, Colour::Hex("#5e7468"));
  for (int k = 1; k < 6; ++k) {
    cairo_move_to(cr, gx + k * gw / 6, gy + gh);
    // The bar tops follow the roof slope. The last factor is 0 at the eaves and 1 at the ridge: k
    // = 1 ends at a third of the roof height and k = 3 right under the peak. The 2.0 keeps the
    // division out of integers.
    cairo_line_to(cr, gx + k * gw / 6, gy - gh * 0.5 * (1 - std::abs(k * 2.0 / 6 - 1)));
  }
  cairo_move_to(cr, gx, gy + gh / 2);
  cairo_line_to(cr, gx + gw, gy + gh / 2);
  cairo_stroke(cr);
  Stroke(cr, house, Colour::Hex("#5e7468"), 3);
  // Hedge along the bottom.
  for (double x = -10; x < w + 20; x += 26) {
    Circle(cr, x, h * 0.86 + rng.Range(-4, 4), rng.Range(18, 24));
  }
  cairo_rectangle(cr, 0, h * 0.86, w, h * 0.14);
  Set(cr, Colour::Hex("#5f8a5c"));
  cairo_fill(cr);
  Veil(cr, w, h, "#c8d4c8", 0.2);
}

// 4: ice works. Night-blue sky with an aurora over glaciers and frozen tanks.
void IceBackground(cairo_t* cr, double w, double h, Rng& rng) {
  VerticalGradient(cr, w, h, {{0, "#1d3550"}, {0.5, "#4e7896"}, {0.85, "#a9c7d6"}, {1, "#c6dce6"}});
  // Aurora ribbons.
  for (int k = 0; k < 3; ++k) {
    double y0 = h * (0.12 + k * 0.07);
    cairo_move_to(cr, 0, y0);
    // The phase shifts by k, so the three ribbons bend differently. Each is a line of eight
    // straight segments, and the thick, faint stroke turns it into a band.
    for (int i = 1; i <= 8; ++i) cairo_line_to(cr, i * w / 8, y0 + std::sin(i * 1.3 + k) * h * 0.04);
    Set(cr, Colour::Hex(k == 1 ? "#8ff0c8" : "#7ad8e8"), 0.14);
    cairo_set_line_width(cr, h * 0.05);
    cairo_stroke(cr);
  }
  // Glaciers with light facets.
  for (int i = 0; i < 6; ++i) {
    // Dividing by 5.0 puts the first and last peaks on the side edges, give or take the jitter, so
    // the range runs off the picture on both sides.
    double cx = w * (i / 5.0) + rng.Range(-20, 20), top = h * rng.Range(0.42, 0.55),
           bw = w * rng.Range(0.14, 0.22);
    // The whole triangle gets the light tone, then the part right of a slanted ridge line is
    // painted darker, and a snow cap goes on top.
    Polygon(cr, {cx - bw, h * 0.78, cx, top, cx + bw, h * 0.78});
    Set(cr, Colour::Hex("#88a9bf"));
    cairo_fill(cr);
    Polygon(cr, {cx, top, cx + bw * 0.15, h * 0.78, cx + bw, h * 0.78});
    Set(cr, Colour::Hex("#6b8ea8"));
    cairo_fill(cr);
    // The cap stays inside the peak: 30 % of the way down the left slope is at 0.3 bw from the
    // centre and the cap stops at 0.25 bw. On the right it crosses the ridge line a little, onto
    // the dark face.
    Polygon(cr, {cx, top, cx - bw * 0.25, top + (h * 0.78 - top) * 0.3, cx + bw * 0.08,
                 top + (h * 0.78 - top) * 0.25});
    Set(cr, Colour::Hex("#e4f2f8"), 0.8);
    cairo_fill(cr);
  }
  // Frozen tanks with icicles.
  const Colour tank = Colour::Hex("#4d6d86");
  for (int i = 0; i < 4; ++i) {
    double x = w * (0.05 + i * 0.26), tw = w * 0.15, top = h * rng.Range(0.7, 0.76);
    Set(cr, tank);
    // The tank runs down to the bottom edge; the floor painted after the loop covers its lower
    // corners.
    RoundRect(cr, x, top, tw, h - top, 16);
    cairo_fill(cr);
    Set(cr, Colour::Hex("#e8f4fa"));
    RoundRect(cr, x - 2, top - 3, tw + 4, 10, 5);
    cairo_fill(cr);
    for (double ix = x + 6; ix < x + tw - 4; ix += 9) {
      // The roots at top + 6 lie inside the frost cap, which ends at top + 7 and has the same
      // colour, so the icicles grow out of it without a visible edge.
      Polygon(cr, {ix - 3, top + 6, ix + 3, top + 6, ix, top + 6 + rng.Range(6, 16)});
    }
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 0, h * 0.9, w, h * 0.1);
  Set(cr, Colour::Hex("#d8e9f0"));
  cairo_fill(cr);
  Veil(cr, w, h, "#3a5870", 0.18);
}

// 5: foundry. Molten glow from below, crucibles and a pouring ladle in silhouette.
void FoundryBackground(cairo_t* cr, double w, double h, Rng& rng) {
  VerticalGradient(cr, w, h, {{0, "#160b0e"}, {0.55, "#34141a"}, {0.9, "#5e2216"}, {1, "#6e2a14"}});
  // The centre lies below the bottom edge, so only the upper part of the glow shows.
  Glow(cr, w * 0.5, h * 1.05, w * 0.8, Colour::Hex("#ff6a1a"), 0.5);
  // Chimneys at the back.
  const Colour far = Colour::Hex("#2a1116");
  Set(cr, far);
  for (int i = 0; i < 7; ++i) {
    double x = w * (i / 6.5) + rng.Range(-10, 10), cw = rng.Range(16, 28), top = h * rng.Range(0.18, 0.4);
    cairo_rectangle(cr, x, top, cw, h);
  }
  cairo_fill(cr);
  // A stream of molten metal poured from a ladle into a crucible.
  const Colour dark = Colour::Hex("#1c0b0e");
  double lx = w * 0.5, ly = h * 0.42;
  Glow(cr, lx + 20, h * 0.65, w * 0.16, Colour::Hex("#ff9a2a"), 0.25);
  cairo_rectangle(cr, lx + 16, ly + 10, 6, h * 0.3);
  Set(cr, Colour::Hex("#d88a3a"));
  cairo_fill(cr);
  Set(cr, dark);
  // The ladle is painted after the stream and covers its first 8 units, so the metal seems to come
  // from behind the lip.
  Polygon(cr, {lx - 40, ly - 20, lx + 30, ly - 20, lx + 24, ly + 18, lx - 32, ly + 18});
  cairo_fill(cr);
  cairo_rectangle(cr, lx - 70, ly - 8, 32, 6);
  cairo_fill(cr);
  cairo_move_to(cr, lx - 5, ly - 20);
  cairo_line_to(cr, lx - 5, 0);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // Crucibles and a furnace row along the floor, with lit mouths.
  for (int i = 0; i < 5; ++i) {
    double x = w * (0.04 + i * 0.21), bw = w * 0.14, top = h * rng.Range(0.7, 0.76);
    // Set anew on each pass, because the lit mouth and its glow change the source.
    Set(cr, dark);
    Polygon(cr, {x, top, x + bw, top, x + bw * 0.85, h, x + bw * 0.15, h});
    cairo_fill(cr);
    Ellipse(cr, x + bw / 2, top, bw / 2, 6);
    Set(cr, Colour::Hex("#ff8a2a"), 0.85);
    cairo_fill(cr);
    Glow(cr, x + bw / 2, top, bw * 0.7, Colour::Hex("#ff7a20"), 0.3);
  }
  cairo_rectangle(cr, 0, h * 0.9, w, h * 0.1);
  Set(cr, dark);
  cairo_fill(cr);
  Veil(cr, w, h, "#301418", 0.16);
}

// 6: night and space. Deep indigo, stars, a cratered moon, a ringed planet and a launch
// gantry on the hill.
void SpaceBackground(cairo_t* cr, double w, double h, Rng& rng) {
  VerticalGradient(cr, w, h, {{0, "#070a1c"}, {0.55, "#141a3c"}, {1, "#2a2350"}});
  for (int i = 0; i < 160; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h * 0.85), r = rng.Range(0.5, 1.6);
    // One fill per star, since each has its own alpha.
    Circle(cr, x, y, r);
    Set(cr, kWhite, rng.Range(0.3, 0.8));
    cairo_fill(cr);
  }
  // Moon.
  double mx = w * 0.2, my = h * 0.17, mr = w * 0.08;
  Glow(cr, mx, my, mr * 2.6, Colour::Hex("#c8c8ff"), 0.2);
  Shaded(
      cr, [&](cairo_t* c) { Circle(c, mx, my, mr); }, Colour::Hex("#d8d4c0"), 3, mr * 0.18, false);
  for (int k = 0; k < 4; ++k) {
    // The craters stay on the disc. The farthest centre is 0.5 mr off on both axes, about 0.71 mr
    // away, and the largest radius is 0.2 mr, which makes 0.91 mr.
    Circle(cr, mx + rng.Range(-mr * 0.5, mr * 0.4), my + rng.Range(-mr * 0.5, mr * 0.4),
           mr * rng.Range(0.1, 0.2));
    Set(cr, Colour::Hex("#a8a490"), 0.8);
    cairo_fill(cr);
  }
  // Ringed planet.
  double px = w * 0.8, py = h * 0.3, pr = w * 0.045;
  Shaded(
      cr, [&](cairo_t* c) { Circle(c, px, py, pr); }, Colour::Hex("#c0789a"), 2.5, pr * 0.25, false);
  cairo_save(cr);
  cairo_translate(cr, px, py);
  cairo_rotate(cr, -0.35);
  Ellipse(cr, 0, 0, pr * 2, pr * 0.45);
  // The rotation is undone before stroking. The path keeps the tilt because cairo transforms
  // points as they are added, and the pen is back in plain texture units.
  cairo_restore(cr);
  Set(cr, Colour::Hex("#e8c8a0"), 0.7);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Hill with an observatory dome and a launch gantry.
  const Colour hill = Colour::Hex("#0d0f24");
  Hills(cr, w, h, h * 0.82, h * 0.08, 3, rng);
  // This source also serves the dome, the gantry and the pointed body beside it, up to the small
  // lit window.
  Set(cr, hill);
  cairo_fill(cr);
  Circle(cr, w * 0.3, h * 0.76, w * 0.05);
  cairo_rectangle(cr, w * 0.25, h * 0.76, w * 0.1, h * 0.06);
  cairo_fill(cr);
  double gx = w * 0.7;
  cairo_rectangle(cr, gx, h * 0.52, 12, h * 0.3);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2);
  for (double y = h * 0.52; y < h * 0.8; y += 12) {
    cairo_move_to(cr, gx + 12, y);
    // Each strut goes 18 right and 12 down, and ends 4 short of the body that starts at gx + 34.
    cairo_line_to(cr, gx + 30, y + 12);
  }
  cairo_stroke(cr);
  Polygon(cr, {gx + 34, h * 0.8, gx + 34, h * 0.6, gx + 42, h * 0.54, gx + 50, h * 0.6, gx + 50, h * 0.8});
  cairo_fill(cr);
  Circle(cr, gx + 42, h * 0.62, 2.5);
  Set(cr, Colour::Hex("#ffd86a"));
  cairo_fill(cr);
  Veil(cr, w, h, "#1a1c40", 0.12);
}

// Entry point for one background. The generator comes from the frame, with a different argument
// than in DrawLevelLayer.
void DrawLevelBackground(cairo_t* cr, const Frame& f) {
  Rng rng = f.MakeStableRng(21);
  using Fn = void (*)(cairo_t*, double, double, Rng&);
  // The order is the contract: look N uses entry N - 1. A new look needs an entry here, a row in
  // kLayers and wider range checks in both entry points.
  static const Fn kLooks[] = {FactoryBackground, CaveBackground,    GardenBackground,
                              IceBackground,     FoundryBackground, SpaceBackground};
  int look = f.p.Int("look", 1);
  if (look < 1 || look > 6) throw std::runtime_error("level_background: look must be 1 to 6");
  kLooks[look - 1](cr, f.w, f.h, rng);
}

// ---------------------------------------------------------------------------------------------
// Parallax layers. Each is drawn into a group and painted with one alpha.

// Scattered specks (snow, embers, dust, stars): a soft glow and a small core each.
struct Specks {
  // DrawSpecks callers fill this struct by position, so reordering the fields would silently
  // change their meaning.
  int count;
  double rMin, rMax;
  const char* core;
  // May be null, which skips the halo, as the snow and the small white stars do.
  const char* glow;
  double aMin, aMax;
};

// Random values are drawn before Wrapped, not inside its lambda. The lambda is repeated for the
// copies across the edges, and fresh draws there would make the copies differ and break the
// tiling.
void DrawSpecks(cairo_t* cr, double w, double h, Rng& rng, const Specks& s) {
  for (int i = 0; i < s.count; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(s.rMin, s.rMax),
           a = rng.Range(s.aMin, s.aMax);
    Wrapped(cr, w, h, [&] {
      if (s.glow) Glow(cr, x, y, r * 4, Colour::Hex(s.glow), a * 0.5);
      Circle(cr, x, y, r);
      Set(cr, Colour::Hex(s.core), a);
      cairo_fill(cr);
    });
  }
}

// Soft clouds of overlapping radial blobs.
void DrawHaze(cairo_t* cr, double w, double h, Rng& rng, int count, const Colour& c, double aMin, double aMax,
              double rMin, double rMax) {
  for (int i = 0; i < count; ++i) {
    double cx = rng.Range(0, w), cy = rng.Range(0, h), r = rng.Range(rMin, rMax), a = rng.Range(aMin, aMax);
    std::vector<std::array<double, 3>> parts;
    // The number of blobs is drawn once, in the loop's start clause. The blobs are stored so that
    // the wrapped copies repeat them exactly.
    for (int k = rng.Int(3, 6); k > 0; --k)
      parts.push_back({cx + rng.Range(-r, r), cy + rng.Range(-r * 0.35, r * 0.35), r * rng.Range(0.4, 0.75)});
    Wrapped(cr, w, h, [&] {
      for (const auto& p : parts) {
        cairo_pattern_t* g = cairo_pattern_create_radial(p[0], p[1], 0, p[0], p[1], p[2]);
        // Alpha falls from a at the centre to 0.6 a at 60 % of the radius and to nothing at the
        // rim, so no circle edge shows.
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, a);
        cairo_pattern_add_color_stop_rgba(g, 0.6, c.r, c.g, c.b, a * 0.6);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        Circle(cr, p[0], p[1], p[2]);
        // Blobs are filled one by one, so overlaps do grow denser: two centres at 0.5 on the same
        // spot give 0.75.
        cairo_fill(cr);
        cairo_pattern_destroy(g);
      }
    });
  }
}

// Chain hanging from y0 down to y1: oval links.
void Chain(cairo_t* cr, double x, double y0, double y1, double link) {
  cairo_set_line_width(cr, link * 0.28);
  int i = 0;
  // The step is shorter than a link, so links overlap. The last one starts before y1 but can end
  // beyond it: with link 18 and a length of 60 the fifth starts at 57.6 and reaches about 76, into
  // the load below. Odd links are plain lines, as if seen edge-on.
  for (double y = y0; y < y1; y += link * 0.8, ++i) {
    if (i % 2 == 0) {
      Ellipse(cr, x, y + link * 0.5, link * 0.3, link * 0.55);
    } else {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y + link);
    }
  }
  cairo_stroke(cr);
}

void Hook(cairo_t* cr, double x, double y, double s) {
  cairo_set_line_width(cr, s * 0.22);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x, y + s);
  // The centre lies one radius left of x, so angle 0 is exactly the end of the shank and the two
  // parts join.
  cairo_arc_negative(cr, x - s * 0.45, y + s, s * 0.45, 0, kPi * 0.9);
  cairo_stroke(cr);
}

// 1A: overhead conveyor rails with chains, hooks, crates and cogs (silhouette).
void FactoryLayerA(cairo_t* cr, double w, double h, Rng& rng) {
  Set(cr, Colour::Hex("#140f18"));
  for (double y : {h * 0.1, h * 0.58}) {
    cairo_rectangle(cr, 0, y, w, 14);
    cairo_rectangle(cr, 0, y + 20, w, 5);
    cairo_fill(cr);
    for (double x = 0; x < w; x += 40) {
      Circle(cr, x + 20, y + 7, 3);
    }
    cairo_fill(cr);
  }
  // Every 160 texels a hanger (1280 / 160 = 8 per row): the rows repeat by themselves.
  for (int row = 0; row < 2; ++row) {
    // 25 below the rail's top edge is the underside of its lower bar, 20 + 5, where the chains
    // start.
    double y = row ? h * 0.58 + 25 : h * 0.1 + 25;
    for (int i = 0; i < 8; ++i) {
      // The second row is moved by 40 so that its hangers do not line up with those above. Length
      // and kind are drawn here so the wrapped copies match.
      double x = i * w / 8 + 80 + (row ? 40 : 0), len = rng.Range(60, 200);
      int kind = rng.Int(0, 2);
      Wrapped(cr, w, h, [&] {
        Chain(cr, x, y, y + len, 18);
        if (kind == 0) {
          Hook(cr, x, y + len, 30);
        } else if (kind == 1) {
          RoundRect(cr, x - 34, y + len, 68, 56, 6);
          cairo_fill(cr);
        } else {
          cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
          // Ten teeth: the radius is 40 where cos(10 a) is above -0.1 and 32.8 elsewhere. The
          // centre is 40 below the chain's end, so the rim meets it. Even-odd leaves the axle
          // open.
          RadialPath(cr, x, y + len + 40, 240,
                     [](int, double a) { return 40 * (0.5 + 0.5 * std::cos(a * 10) > 0.45 ? 1.0 : 0.82); });
          Circle(cr, x, y + len + 40, 12);
          cairo_fill(cr);
          cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
      });
    }
  }
}

// 1B: drifting steam.
void FactoryLayerB(cairo_t* cr, double w, double h, Rng& rng) {
  DrawHaze(cr, w, h, rng, 24, Colour::Hex("#fff4e8"), 0.25, 0.5, 60, 150);
}

// 2A: rock pillars with stalactites and a mine-cart trestle (silhouette).
void CaveLayerA(cairo_t* cr, double w, double h, Rng& rng) {
  Set(cr, Colour::Hex("#071014"));
  for (int i = 0; i < 4; ++i) {
    double x = i * w / 4 + rng.Range(0, 200), pw = rng.Range(40, 90);
    std::vector<double> wob;
    for (int k = 0; k <= 16; ++k) wob.push_back(rng.Range(-12, 12));
    // The outline at y = h must have the same offset as at y = 0, or the pillar would show a step
    // where the tile repeats vertically.
    wob.back() = wob.front();
    Wrapped(cr, w, h, [&] {
      cairo_move_to(cr, x + wob[0], 0);
      for (int k = 1; k <= 16; ++k) cairo_line_to(cr, x + wob[k], k * h / 16);
      // The right side goes back up with the same wobble mirrored at 0.7, so the pillar swells and
      // narrows. The narrowest case is 40 - 1.7 * 12 = 19.6, so the sides never cross.
      for (int k = 16; k >= 0; --k) cairo_line_to(cr, x + pw - wob[k] * 0.7, k * h / 16);
      cairo_close_path(cr);
      cairo_fill(cr);
    });
  }
  for (int i = 0; i < 14; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), bw = rng.Range(14, 34), len = rng.Range(50, 140);
    Wrapped(cr, w, h, [&] {
      // A rock ledge with a cluster of three stalactites under it.
      Ellipse(cr, x, y, bw * 1.8, 12);
      Polygon(cr, {x - bw, y, x + bw * 0.3, y, x - bw * 0.35, y + len});
      Polygon(cr, {x - bw * 0.2, y, x + bw, y, x + bw * 0.45, y + len * 0.6});
      Polygon(cr, {x + bw * 0.6, y, x + bw * 1.5, y, x + bw * 1.1, y + len * 0.35});
      cairo_fill(cr);
    });
  }
  // Trestle with rails across the width (period 128).
  double ty = h * 0.72;
  cairo_rectangle(cr, 0, ty, w, 10);
  cairo_rectangle(cr, 0, ty + 70, w, 6);
  cairo_fill(cr);
  cairo_set_line_width(cr, 6);
  // Drawn edge to edge without Wrapped, so the pattern joins only if w is a multiple of 128: 1280
  // gives ten whole periods.
  for (double x = 0; x < w; x += 128) {
    cairo_move_to(cr, x, ty + 10);
    cairo_line_to(cr, x + 64, ty + 70);
    cairo_line_to(cr, x + 128, ty + 10);
    cairo_move_to(cr, x + 64, ty + 10);
    cairo_line_to(cr, x + 64, ty + 180);
  }
  cairo_stroke(cr);
}

// 2B: glinting dust and crystal motes.
void CaveLayerB(cairo_t* cr, double w, double h, Rng& rng) {
  DrawSpecks(cr, w, h, rng, {90, 1.2, 3, "#bff6f0", "#5fd3c8", 0.4, 0.9});
  for (int i = 0; i < 18; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(6, 12);
    Wrapped(cr, w, h, [&] {
      Glint(cr, x, y, r);
      Set(cr, Colour::Hex("#e0fffa"), 0.8);
      cairo_fill(cr);
    });
  }
}

// A cartoon cloud: overlapping circles on a flat bottom.
void Cloud(cairo_t* cr, double cx, double cy, double r, Rng& rng) {
  // Every value comes from rng, so two generators with the same seed give the same cloud. The
  // puffs are centred on cx: four of them sit at -1.35, -0.45, 0.45 and 1.35 r.
  int n = rng.Int(3, 5);
  std::vector<std::array<double, 3>> c;
  for (int k = 0; k < n; ++k)
    c.push_back({cx + (k - (n - 1) / 2.0) * r * 0.9, cy - rng.Range(0, r * 0.5), r * rng.Range(0.6, 1.0)});
  for (const auto& p : c) Circle(cr, p[0], p[1], p[2]);
  RoundRect(cr, cx - n * r * 0.5, cy - r * 0.2, n * r, r * 0.8, r * 0.4);
}

// 3A: fair-weather clouds with a soft shaded underside.
void GardenLayerA(cairo_t* cr, double w, double h, Rng& rng) {
  for (int i = 0; i < 9; ++i) {
    double cx = rng.Range(0, w), cy = rng.Range(0, h), r = rng.Range(45, 90);
    uint64_t seed = rng.Next();
    Wrapped(cr, w, h, [&] {
      // Two generators from one seed make the shaded cloud and the white one identical in shape;
      // the first is shifted down by 0.18 r and shows as a lower rim. Creating them inside the
      // lambda restarts the sequence for each wrapped copy.
      Rng a(seed), b(seed);
      cairo_save(cr);
      cairo_translate(cr, 0, r * 0.18);
      Cloud(cr, cx, cy, r, a);
      Set(cr, Colour::Hex("#b8cfe0"));
      cairo_fill(cr);
      cairo_restore(cr);
      Cloud(cr, cx, cy, r, b);
      Set(cr, kWhite);
      cairo_fill(cr);
    });
  }
}

// 3B: petals and leaves.
void GardenLayerB(cairo_t* cr, double w, double h, Rng& rng) {
  const char* colours[] = {"#ffb8d0", "#ffe0ea", "#9ccf6a", "#7ab85a", "#fff0a0"};
  for (int i = 0; i < 60; ++i) {
    // Half a turn is enough for the angle, because an ellipse looks the same after 180 degrees.
    double x = rng.Range(0, w), y = rng.Range(0, h), s = rng.Range(6, 12), a = rng.Range(0, kPi);
    Colour c = Colour::Hex(colours[rng.Int(0, 4)]);
    Wrapped(cr, w, h, [&] {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, a);
      Ellipse(cr, 0, 0, s, s * 0.45);
      Set(cr, c);
      // Keeps the path so the outline can be stroked from it; the vein then uses the same darker
      // colour.
      cairo_fill_preserve(cr);
      Set(cr, c.Darker(0.35));
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      cairo_move_to(cr, -s * 0.8, 0);
      cairo_line_to(cr, s * 0.8, 0);
      cairo_stroke(cr);
      cairo_restore(cr);
    });
  }
}

// 4A: frozen girders with icicles (silhouette).
void IceLayerA(cairo_t* cr, double w, double h, Rng& rng) {
  const Colour ink = Colour::Hex("#1a3348");
  for (double y : {h * 0.22, h * 0.7}) {
    // Needed on each pass, because the snow colour is still set from the previous girder.
    Set(cr, ink);
    cairo_rectangle(cr, 0, y, w, 12);
    cairo_rectangle(cr, 0, y + 44, w, 12);
    cairo_fill(cr);
    cairo_set_line_width(cr, 5);
    // The zigzag repeats every 64 and is not wrapped, so w must be a multiple of 64 to join at the
    // sides; 1280 holds 20 periods.
    for (double x = 0; x < w; x += 64) {
      cairo_move_to(cr, x, y + 12);
      cairo_line_to(cr, x + 32, y + 44);
      cairo_line_to(cr, x + 64, y + 12);
    }
    cairo_stroke(cr);
    // Snow on top, icicles below.
    Set(cr, Colour::Hex("#e8f6ff"));
    cairo_rectangle(cr, 0, y - 5, w, 6);
    cairo_fill(cr);
    for (double x = 4; x < w; x += 20) {
      double len = rng.Range(8, 40);
      // The roots sit on the underside of the lower beam, 44 + 12. The first icicle spans x = 0 to
      // 8, so it does not cross the left edge.
      Polygon(cr, {x - 4, y + 56, x + 4, y + 56, x, y + 56 + len});
    }
    cairo_fill(cr);
  }
  Set(cr, ink);
  for (int i = 0; i < 3; ++i) {
    double x = i * w / 3 + rng.Range(40, 300);
    Wrapped(cr, w, h, [&] {
      cairo_rectangle(cr, x, 0, 22, h);
      cairo_fill(cr);
    });
  }
}

// 4B: falling snow, a few flakes larger.
void IceLayerB(cairo_t* cr, double w, double h, Rng& rng) {
  DrawSpecks(cr, w, h, rng, {160, 1.5, 4, "#ffffff", nullptr, 0.5, 0.95});
  for (int i = 0; i < 16; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(8, 14), turn = rng.Range(0, kPi);
    Wrapped(cr, w, h, [&] {
      cairo_set_line_width(cr, 2);
      for (int k = 0; k < 6; ++k) {
        double a = turn + k * kPi / 3, ca = std::cos(a), sa = std::sin(a);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + ca * r, y + sa * r);
        // Twigs branch off at 60 % of each arm, about 40 degrees to either side. They reach about
        // 0.87 r along the arm, so they stay short of its tip.
        double bx = x + ca * r * 0.6, by = y + sa * r * 0.6;
        for (double side : {-1.0, 1.0}) {
          double b = a + side * 0.7;
          cairo_move_to(cr, bx, by);
          cairo_line_to(cr, bx + std::cos(b) * r * 0.35, by + std::sin(b) * r * 0.35);
        }
      }
      Set(cr, kWhite, 0.9);
      // All arms and twigs are stroked as one path, so the crossings at the centre keep the same
      // 0.9 alpha.
      cairo_stroke(cr);
    });
  }
}

// 5A: hanging chains, ladles and cross beams (silhouette).
void FoundryLayerA(cairo_t* cr, double w, double h, Rng& rng) {
  Set(cr, Colour::Hex("#100506"));
  double by = h * 0.08;
  cairo_rectangle(cr, 0, by, w, 26);
  cairo_fill(cr);
  for (double x = 0; x < w; x += 80) {
    Rivet(cr, x + 40, by + 13, 4);
  }
  // Set again after the Rivet calls, because Chain, Hook and the ladle fills use whatever source
  // is current.
  Set(cr, Colour::Hex("#100506"));
  for (int i = 0; i < 6; ++i) {
    double x = i * w / 6 + rng.Range(40, 170), len = rng.Range(180, 520);
    bool ladle = i % 2 == 0;
    // A ladle is 60 wide on each side and x can be as low as 40, so it may reach x = -20. The
    // wrapped copy puts the missing part at the right edge.
    Wrapped(cr, w, h, [&] {
      Chain(cr, x, by + 26, by + 26 + len, 22);
      double y = by + 26 + len;
      if (ladle) {
        cairo_set_line_width(cr, 6);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - 50, y + 40);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 50, y + 40);
        cairo_stroke(cr);
        Polygon(cr, {x - 60, y + 40, x + 60, y + 40, x + 46, y + 110, x - 46, y + 110});
        cairo_fill(cr);
      } else {
        Hook(cr, x, y, 36);
      }
    });
  }
}

// 5B: rising embers.
void FoundryLayerB(cairo_t* cr, double w, double h, Rng& rng) {
  DrawSpecks(cr, w, h, rng, {110, 1.5, 3.5, "#ffd070", "#ff7a20", 0.5, 1});
  DrawHaze(cr, w, h, rng, 8, Colour::Hex("#ff9a50"), 0.05, 0.1, 100, 200);
}

// 6A: a far field of small stars.
void SpaceLayerA(cairo_t* cr, double w, double h, Rng& rng) {
  DrawSpecks(cr, w, h, rng, {320, 0.8, 2, "#ffffff", nullptr, 0.4, 1});
  DrawSpecks(cr, w, h, rng, {40, 1.2, 2.2, "#b8d0ff", "#8ab0ff", 0.6, 1});
}

// 6B: nebula wisps and a few big twinkling stars.
void SpaceLayerB(cairo_t* cr, double w, double h, Rng& rng) {
  // The haze goes down first so that the stars lie on top of it.
  DrawHaze(cr, w, h, rng, 6, Colour::Hex("#a070e0"), 0.08, 0.14, 180, 320);
  DrawHaze(cr, w, h, rng, 5, Colour::Hex("#50c0d0"), 0.06, 0.12, 160, 280);
  for (int i = 0; i < 14; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(8, 18);
    Wrapped(cr, w, h, [&] {
      Glow(cr, x, y, r * 2, Colour::Hex("#fff0c0"), 0.5);
      Glint(cr, x, y, r);
      Set(cr, Colour::Hex("#fffbe8"));
      cairo_fill(cr);
    });
  }
}

// One layer's drawing function and the alpha for the finished layer as a whole.
struct Layer {
  void (*draw)(cairo_t*, double, double, Rng&);
  double alpha;
};

// Entry point for one parallax layer. Both parameters are checked before the table is read, and
// the random placing is the same for neither look nor layer, since each function makes its own
// draws.
void DrawLevelLayer(cairo_t* cr, const Frame& f) {
  static const Layer kLayers[6][2] = {
      {{FactoryLayerA, 0.4}, {FactoryLayerB, 0.28}},  {{CaveLayerA, 0.45}, {CaveLayerB, 0.6}},
      {{GardenLayerA, 0.45}, {GardenLayerB, 0.7}},    {{IceLayerA, 0.35}, {IceLayerB, 0.7}},
      {{FoundryLayerA, 0.45}, {FoundryLayerB, 0.75}}, {{SpaceLayerA, 0.8}, {SpaceLayerB, 0.8}}};
  int look = f.p.Int("look", 1);
  std::string layer = f.p.Str("layer", "a");
  if (look < 1 || look > 6 || (layer != "a" && layer != "b"))
    throw std::runtime_error("level_layer: look must be 1 to 6 and layer a or b");
  // The comparison gives 0 or 1 and serves as the column, a first and b second. Other names were
  // rejected above.
  const Layer& l = kLayers[look - 1][layer == "b"];
  Rng rng = f.MakeStableRng(33);
  // The layer is collected on its own transparent surface, so the alpha applies once to the
  // result. Two overlapping shapes painted directly at 0.45 would reach about 0.70 where they
  // cross; here they stay at 0.45. The group also saves the graphics state, so line widths and
  // colours set by the layer do not leak out.
  cairo_push_group(cr);
  l.draw(cr, f.w, f.h, rng);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, l.alpha);
}

// Nothing here reads these two objects; constructing them is what passes the name and the function
// on. The names must match what the art requests use.
const ArtEntry kBackground("level_background", DrawLevelBackground);
const ArtEntry kLayer("level_layer", DrawLevelLayer);

}  // namespace
}  // namespace Assets
