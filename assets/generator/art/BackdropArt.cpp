// The level backdrop and its two parallax layers (PD_OP_C_BK, PD_OP_C_BK_PARALLAX_L1/L2).
// The layers tile seamlessly on both axes: every shape is drawn once more a texture-width
// (and height) away on each side.
#include <array>
#include <cmath>
#include <vector>

#include "assets/generator/Art.h"
#include "assets/generator/art/Cartoon.h"

namespace Assets {
namespace {

using namespace Cartoon;

// A cogwheel with a hole in the hub (fill it with the even-odd rule).
void Cog(cairo_t* cr, double cx, double cy, double r, int teeth) {
  RadialPath(cr, cx, cy, teeth * 24, [&](int, double a) {
    double k = 0.5 + 0.5 * std::cos(a * teeth);
    return r * (k > 0.45 ? 1.0 : 0.84);
  });
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, r * 0.32, 2 * kPi, 0);
  cairo_close_path(cr);
}

// The factory hall at dusk: a sky glowing over furnaces, chimneys and tanks in silhouette.
void DrawBackground(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.09, 0.1, 0.2);
  cairo_pattern_add_color_stop_rgb(sky, 0.45, 0.2, 0.17, 0.3);
  cairo_pattern_add_color_stop_rgb(sky, 0.8, 0.45, 0.24, 0.2);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.62, 0.32, 0.16);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  Glow(cr, w * 0.5, h * 1.02, w * 0.7, Colour::Hex("#ff8a3a"), 0.45);
  Rng rng = f.MakeStableRng(5);
  // Far row: chimneys with smoke, low and pale.
  const Colour far = Colour::Hex("#3a2e44");
  for (int i = 0; i < 9; ++i) {
    double x = i * w / 8 + rng.Range(-30, 30), cw = rng.Range(22, 40), top = h * rng.Range(0.38, 0.55);
    cairo_rectangle(cr, x, top, cw, h);
    Set(cr, far);
    cairo_fill(cr);
    cairo_rectangle(cr, x - 4, top, cw + 8, 10);
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k) {
      Set(cr, Colour::Hex("#6a5a78"), 0.25 - k * 0.05);
      Circle(cr, x + cw / 2 + k * 14, top - 20 - k * 30, 16 + k * 9);
      cairo_fill(cr);
    }
  }
  // Middle row: tanks, halls with lit windows.
  const Colour mid = Colour::Hex("#2a2233");
  for (int i = 0; i < 6; ++i) {
    double x = i * w / 5 + rng.Range(-40, 20), bw = rng.Range(110, 170), top = h * rng.Range(0.62, 0.72);
    Set(cr, mid);
    if (i % 2 == 0) {
      RoundRect(cr, x, top, bw, h, 30);
      cairo_fill(cr);
      for (int k = 0; k < 3; ++k) {
        cairo_rectangle(cr, x, top + 30 + k * 40, bw, 4);
        Set(cr, Colour::Hex("#3c3148"));
        cairo_fill(cr);
      }
    } else {
      Polygon(cr, {x, h, x, top + 30, x + bw / 2, top, x + bw, top + 30, x + bw, h});
      cairo_fill(cr);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
          bool lit = rng.Unit() < 0.7;
          double wx = x + 18 + c * (bw - 36) / 3, wy = top + 50 + r * 46;
          if (lit) Glow(cr, wx + 8, wy + 10, 26, Colour::Hex("#ffb04a"), 0.35);
          cairo_rectangle(cr, wx, wy, 16, 22);
          Set(cr, lit ? Colour::Hex("#ffc86a") : Colour::Hex("#40354c"));
          cairo_fill(cr);
        }
      }
    }
  }
  // Near row: a long pipe run and girders along the bottom.
  const Colour nearC = Colour::Hex("#1c1722");
  cairo_rectangle(cr, 0, h * 0.86, w, h * 0.14);
  Set(cr, nearC);
  cairo_fill(cr);
  for (double x = 0; x < w; x += 64) {
    Polygon(cr, {x, h * 0.86, x + 32, h * 0.8, x + 64, h * 0.86});
    Set(cr, nearC);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, 0, h * 0.795, w, 10);
  cairo_fill(cr);
  // A soft haze keeps the backdrop behind the game.
  cairo_pattern_t* haze = cairo_pattern_create_linear(0, h * 0.5, 0, h);
  cairo_pattern_add_color_stop_rgba(haze, 0, 1, 0.6, 0.3, 0);
  cairo_pattern_add_color_stop_rgba(haze, 1, 1, 0.6, 0.3, 0.12);
  cairo_set_source(cr, haze);
  cairo_paint(cr);
  cairo_pattern_destroy(haze);
}

// Near layer of steam clouds, faint white with alpha.
void DrawSteamLayer(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h;
  Rng rng = f.MakeStableRng(9);
  for (int i = 0; i < 26; ++i) {
    double cx = rng.Range(0, w), cy = rng.Range(0, h), r = rng.Range(50, 130), a = rng.Range(0.06, 0.16);
    int blobs = rng.Int(3, 6);
    std::vector<std::array<double, 3>> parts;
    for (int k = 0; k < blobs; ++k)
      parts.push_back({cx + rng.Range(-r, r), cy + rng.Range(-r * 0.35, r * 0.35), r * rng.Range(0.4, 0.75)});
    Wrapped(cr, w, h, [&] {
      for (const auto& p : parts) {
        cairo_pattern_t* g = cairo_pattern_create_radial(p[0], p[1], 0, p[0], p[1], p[2]);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, a);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, a * 0.6);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        Circle(cr, p[0], p[1], p[2]);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
      }
    });
  }
}

// Far layer of pipes, girders and cogs in dark silhouette.
void DrawPipeLayer(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h;
  const Colour ink = Colour::Hex("#120f1a");
  const double alpha = 0.38;
  Rng rng = f.MakeStableRng(13);
  cairo_push_group(cr);
  Set(cr, ink);
  // Horizontal pipes run right across, so they join by themselves.
  for (double y : {h * 0.18, h * 0.62}) {
    cairo_rectangle(cr, 0, y, w, 22);
    cairo_fill(cr);
    for (double x = 40; x < w; x += 256) {
      RoundRect(cr, x, y - 6, 18, 34, 4);
      cairo_fill(cr);
    }
  }
  for (int i = 0; i < 4; ++i) {
    double x = i * w / 4 + rng.Range(20, 180);
    Wrapped(cr, w, h, [&] {
      cairo_rectangle(cr, x, 0, 16, h);
      cairo_fill(cr);
    });
  }
  // Girder lattice along one band.
  double gy = h * 0.86;
  Wrapped(cr, w, h, [&] {
    cairo_rectangle(cr, 0, gy, w, 8);
    cairo_rectangle(cr, 0, gy + 52, w, 8);
    cairo_fill(cr);
    cairo_set_line_width(cr, 7);
    for (double x = 0; x < w; x += 64) {
      cairo_move_to(cr, x, gy + 4);
      cairo_line_to(cr, x + 32, gy + 56);
      cairo_line_to(cr, x + 64, gy + 4);
    }
    cairo_stroke(cr);
  });
  // Cogs.
  for (int i = 0; i < 6; ++i) {
    double cx = rng.Range(0, w), cy = rng.Range(0, h), r = rng.Range(40, 110);
    int teeth = rng.Int(8, 14);
    Wrapped(cr, w, h, [&] {
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      Cog(cr, cx, cy, r, teeth);
      cairo_fill(cr);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    });
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

const ArtEntry kBackground("background", DrawBackground);
const ArtEntry kSteam("steam_layer", DrawSteamLayer);
const ArtEntry kPipes("pipe_layer", DrawPipeLayer);

}  // namespace
}  // namespace Assets
