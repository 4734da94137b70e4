// Falling blocks and their effects: PD_BLOCKS, PD_BLOCKS_ANIMATED, PD_EXPLOSION_ANIMATED.
#include <cmath>
#include <string>

#include "assets/generator/Art.h"
#include "assets/generator/art/Cartoon.h"
#include "assets/generator/art/Icons.h"

namespace Assets {
namespace {

using namespace Cartoon;

// block kind=standard|scaffold|scaffold_n|star|rocket|bomb|helmut|parabomb|kick colour=#.. n=5
void DrawBlock(cairo_t* cr, const Frame& f) {
  const std::string kind = f.p.Str("kind", "standard");
  const double s = f.w, lw = Ink(s);
  const Colour c = f.p.Col("colour", "#c8753b");
  const double cx = s / 2, cy = s / 2;
  if (kind == "scaffold") {
    // An open frame of yellow girders: the only see-through block.
    Icons::Scaffold(cr, 1, 1, s - 2, s - 2, lw, c);
    return;
  }
  Plate(cr, 0, 0, s, s, c, lw);
  if (kind == "standard") {
    // Crate bracing.
    cairo_save(cr);
    RoundRect(cr, s * 0.2, s * 0.2, s * 0.6, s * 0.6, s * 0.05);
    cairo_clip(cr);
    cairo_set_line_width(cr, s * 0.09);
    Set(cr, c.Darker(0.35));
    cairo_move_to(cr, s * 0.2, s * 0.2);
    cairo_line_to(cr, s * 0.8, s * 0.8);
    cairo_move_to(cr, s * 0.8, s * 0.2);
    cairo_line_to(cr, s * 0.2, s * 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
    Stroke(
        cr, [&](cairo_t* p) { RoundRect(p, s * 0.2, s * 0.2, s * 0.6, s * 0.6, s * 0.05); }, c.Darker(0.5),
        lw * 0.7);
  } else if (kind == "scaffold_n") {
    Icons::Scaffold(cr, s * 0.16, s * 0.16, s * 0.68, s * 0.68, lw * 0.6,
                    Colour::Hex("#ffd23a").WithAlpha(1));
    std::string n = f.p.Str("n", "5");
    Flat(
        cr, [&](cairo_t* p) { Circle(p, cx, cy, s * 0.22); }, Colour::Hex("#2b2f3d"), lw * 0.8);
    Icons::Digit(cr, n.c_str(), cx, cy + s * 0.01, s * 0.32, lw * 0.5, Colour::Hex("#ffd23a"));
  } else if (kind == "star") {
    Glow(cr, cx, cy, s * 0.42, Colour::Hex("#fff3a0"), 0.6);
    Icons::Star(cr, cx, cy + s * 0.02, s * 0.66, lw);
  } else if (kind == "rocket") {
    Icons::Rocket(cr, cx + s * 0.04, cy, s * 0.72, lw * 0.9, -kPi / 4, 0.25);
  } else if (kind == "bomb") {
    Icons::Bomb(cr, cx - s * 0.05, cy + s * 0.02, s * 0.66, lw * 0.9, 0.25);
  } else if (kind == "helmut") {
    Icons::Helmet(cr, cx, cy + s * 0.04, s * 0.7, lw * 0.9, true, false);
  } else if (kind == "parabomb") {
    Icons::Parabomb(cr, cx, cy - s * 0.02, s * 0.68, lw * 0.85, 0);
  } else if (kind == "kick") {
    Icons::Boot(cr, cx + s * 0.04, cy + s * 0.02, s * 0.62, lw * 0.9);
  }
}

// The reincarnation block: a brass frame round the window through which the returning
// character's portrait (drawn behind) shows, with a halo above it.
void DrawReincarnation(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s);
  const Colour brass = Colour::Hex("#e2b23c");
  // Window: 48x48 texels, from x 10 and up to the bottom edge.
  const double wx = 10, wy = s - 48, ww = 48;
  PathFn frame = [&](cairo_t* c) {
    RoundRect(c, lw / 2 + 0.5, lw / 2 + 0.5, s - lw - 1, s - lw / 2 - 0.5 + 4, s * 0.12);
    RoundRect(c, wx + 2, wy + 2, ww - 4, ww + 8, 6);
  };
  ShadedWithHoles(cr, frame, brass, lw, -1.5, -2);
  // Halo and little wings on the top band.
  OutlinedStroke(
      cr, [&](cairo_t* c) { Ellipse(c, s / 2, wy * 0.5 + 1, s * 0.16, wy * 0.22); }, Colour::Hex("#fff27a"),
      lw * 0.9, lw * 1.9);
  for (int side : {-1, 1}) {
    Shaded(
        cr,
        [&](cairo_t* c) {
          double x0 = s / 2 + side * s * 0.2;
          cairo_move_to(c, x0, wy * 0.55);
          cairo_curve_to(c, x0 + side * s * 0.1, wy * 0.05, x0 + side * s * 0.24, wy * 0.2,
                         x0 + side * s * 0.26, wy * 0.35);
          cairo_curve_to(c, x0 + side * s * 0.18, wy * 0.5, x0 + side * s * 0.1, wy * 0.75, x0, wy * 0.55);
          cairo_close_path(c);
        },
        kWhite, lw * 0.7, 1, false);
  }
  CornerRivets(cr, 5, wy + 8, s - 5, s - 8, 1.5);
}

// Blue and red chain blocks: frame 0 is the block at rest; the others flash white-hot.
void DrawFlashBlock(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s);
  const Colour c = f.p.Col("colour");
  double flash = std::sin(kPi * f.Cycle());  // 0 at rest, peak mid-loop
  Plate(cr, 0, 0, s, s, c.Lighter(0.55 * flash), lw);
  if (flash > 0.05) Glow(cr, s / 2, s / 2, s * 0.48, kWhite, 0.7 * flash);
  Icons::Gem(cr, s / 2, s / 2 + 1, s * (0.56 + 0.06 * flash), lw * 0.8, c.Lighter(0.15 + 0.5 * flash));
}

// Activators: a plate with a switch lamp that pulses all the time.
void DrawActivatorBlock(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s);
  const Colour c = f.p.Col("colour");
  double pulse = 0.5 - 0.5 * std::cos(2 * kPi * f.Cycle());
  Plate(cr, 0, 0, s, s, Colour::Hex("#5b6472"), lw);
  // Hazard ring and the lamp.
  Flat(
      cr, [&](cairo_t* p) { Circle(p, s / 2, s / 2, s * 0.34); }, Colour::Hex("#2b2f3d"), lw);
  Glow(cr, s / 2, s / 2, s * (0.3 + 0.12 * pulse), c.Lighter(0.5), 0.5 + 0.5 * pulse);
  Shaded(
      cr, [&](cairo_t* p) { Circle(p, s / 2, s / 2, s * 0.24); }, c.Lighter(0.5 * pulse), lw, s * 0.05);
  Icons::Lightning(cr, s / 2, s / 2, s * 0.36, lw * 0.7,
                   Colour::Hex("#ffffff").Mix(Colour::Hex("#fff59a"), pulse));
}

void DrawFartBlock(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s);
  Plate(cr, 0, 0, s, s, f.p.Col("colour", "#6aa83a"), lw);
  Icons::Gas(cr, s / 2, s / 2 + s * 0.06, s * 0.7, lw, f.Cycle());
}

// Crack overlay, white so that the game can tint it: frame k shows k+1 cracks' worth.
void DrawCrack(cairo_t* cr, const Frame& f) {
  const double s = f.w;
  Rng rng = f.MakeStableRng(7);
  struct Seg {
    double x0, y0, x1, y1;
    int stage;
  };
  std::vector<Seg> segs;
  // Three fracture lines grow from the impact point; each frame adds branches.
  double ox = s * 0.55, oy = s * 0.42;
  for (int arm = 0; arm < 6; ++arm) {
    double a = arm * kPi / 3 + rng.Range(-0.4, 0.4);
    double x = ox, y = oy;
    int segments = 2 + arm % 2;
    for (int k = 0; k < segments + 2; ++k) {
      double len = s * rng.Range(0.1, 0.17);
      a += rng.Range(-0.6, 0.6);
      double nx = x + std::cos(a) * len, ny = y + std::sin(a) * len;
      int stage = std::min(2, (arm < 2 ? 0 : arm < 4 ? 1 : 2) + (k >= segments ? 1 : 0));
      segs.push_back({x, y, nx, ny, stage});
      x = nx;
      y = ny;
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& g : segs) {
      if (g.stage > f.index) continue;
      cairo_move_to(cr, g.x0, g.y0);
      cairo_line_to(cr, g.x1, g.y1);
    }
    cairo_set_line_width(cr, pass == 0 ? s / 16 : s / 36);
    if (pass == 0) {
      cairo_set_source_rgba(cr, 0.55, 0.55, 0.55, 0.9);
    } else {
      cairo_set_source_rgba(cr, 1, 1, 1, 1);
    }
    cairo_stroke(cr);
  }
}

// smoke colour=#.. : a puff that swells, drifts up and thins out.
void DrawSmoke(cairo_t* cr, const Frame& f) {
  const double s = f.w;
  const Colour c = f.p.Col("colour", "#8a6a4a");
  double t = (f.index + 1.0) / f.count;
  Rng rng = f.MakeStableRng(3);
  for (int i = 0; i < 5; ++i) {
    double a = i * 2 * kPi / 5 + rng.Range(-0.3, 0.3);
    double dist = s * (0.08 + 0.3 * t);
    double x = s / 2 + std::cos(a) * dist, y = s * 0.55 + std::sin(a) * dist * 0.8 - s * 0.12 * t;
    double r = s * (0.12 + 0.12 * std::sin(kPi * std::min(1.0, t * 1.3)));
    Puff(cr, x, y, r, c, Ink(s) * (1 - 0.5 * t), 100 + i + f.index, 1 - t * t * 0.85);
  }
}

// lensflare colour=#.. : a star burst that flares open and fades.
void DrawLensflare(cairo_t* cr, const Frame& f) {
  const double s = f.w;
  const Colour c = f.p.Col("colour");
  double t = (f.index + 0.5) / f.count;
  double grow = std::sin(kPi * std::min(1.0, t * 1.6) / 2);
  double fade = t < 0.5 ? 1 : 1 - (t - 0.5) * 2;
  double cx = s / 2, cy = s / 2;
  Glow(cr, cx, cy, s * 0.5 * grow, c.Lighter(0.3), 0.8 * fade);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, t * 0.8);
  for (int i = 0; i < 4; ++i) {
    cairo_rotate(cr, kPi / 4);
    double len = s * 0.48 * grow * (i % 2 ? 0.6 : 1);
    cairo_move_to(cr, -len, 0);
    cairo_line_to(cr, 0, -s * 0.035);
    cairo_line_to(cr, len, 0);
    cairo_line_to(cr, 0, s * 0.035);
    cairo_close_path(cr);
  }
  Set(cr, kWhite, fade);
  cairo_fill(cr);
  cairo_restore(cr);
  Stroke(
      cr, [&](cairo_t* p) { Circle(p, cx, cy, s * 0.38 * grow); }, c.Lighter(0.4).WithAlpha(0.7 * fade),
      s * 0.03);
  Glow(cr, cx, cy, s * 0.16, kWhite, fade);
}

// The explosion: a fireball that balloons, then breaks into smoke.
void DrawExplosion(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s * 0.6);
  double t = (f.index + 0.5) / f.count;
  Rng rng = f.MakeStableRng(11);
  double cx = s / 2, cy = s / 2;
  if (t < 0.18) Glow(cr, cx, cy, s * 0.5, Colour::Hex("#fff7c0"), 1 - t / 0.18);
  // Smoke ring, later frames.
  double smoke = std::max(0.0, (t - 0.35) / 0.65);
  for (int i = 0; i < 8 && smoke > 0; ++i) {
    double a = i * kPi / 4 + rng.Range(-0.2, 0.2);
    double d = s * (0.18 + 0.2 * smoke);
    Puff(cr, cx + std::cos(a) * d, cy + std::sin(a) * d - s * 0.1 * smoke, s * (0.13 + 0.05 * smoke),
         Colour::Hex("#6a6470"), lw, 300 + i, std::max(0.0, 1 - smoke * 1.05));
  }
  // Fire blob: a wobbly star of flame colours, shrinking as the smoke takes over.
  double fire = t < 0.3 ? t / 0.3 : std::max(0.0, 1 - (t - 0.3) / 0.55);
  if (fire <= 0.01) return;
  const Colour layers[3] = {Colour::Hex("#e8401c"), Colour::Hex("#ff9a1f"), Colour::Hex("#fff06a")};
  for (int l = 0; l < 3; ++l) {
    double r = s * 0.44 * fire * (1 - l * 0.27) * (t < 0.3 ? 1 : 1 + 0.2 * (t - 0.3));
    PathFn blob = [&](cairo_t* p) {
      RadialPath(p, cx, cy, 12, [&](int k, double a) {
        return r * (k % 2 ? 0.72 : 1.0) * (1 + 0.1 * std::sin(a * 3 + l + t * 5));
      });
    };
    Flat(cr, blob, layers[l], l == 0 ? lw : 0);
  }
}

const ArtEntry kBlock("block", DrawBlock);
const ArtEntry kReincarnation("reincarnation", DrawReincarnation);
const ArtEntry kFlash("flash_block", DrawFlashBlock);
const ArtEntry kActivator("activator_block", DrawActivatorBlock);
const ArtEntry kFart("fart_block", DrawFartBlock);
const ArtEntry kCrack("crack", DrawCrack);
const ArtEntry kSmoke("smoke", DrawSmoke);
const ArtEntry kLensflare("lensflare", DrawLensflare);
const ArtEntry kExplosion("explosion", DrawExplosion);

}  // namespace
}  // namespace Assets
