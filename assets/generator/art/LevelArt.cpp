// Level tiles: PD_LEVEL_BLOCKS_ANIMATED, PD_LEVEL_TRAPDOOR, PD_OOZE.
#include <cmath>
#include <string>

#include "assets/generator/Art.h"
#include "assets/generator/art/Cartoon.h"
#include "assets/generator/art/Icons.h"

namespace Assets {
namespace {

using namespace Cartoon;

const Colour kBoxRed = Colour::Hex("#c8382c");

// Fills the rectangle with stripes leaning at 45 degrees, each pitch wide with a gap of the same
// width. The clip cuts the overshoot at the edges. The pitch must be above zero, or the loop would
// not end.
void HazardStripes(cairo_t* cr, double x, double y, double w, double h, double pitch) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  Set(cr, Colour::Hex("#f4c21c"));
  cairo_paint(cr);
  Set(cr, Colour::Hex("#2b2730"));
  // A stripe's top is shifted right by h from its bottom, so starting at -h still covers the upper
  // left corner. With h = 10 and pitch = 5, the first stripe has its bottom at -10 to -5 and its
  // top at 0 to 5. The polygons gather in one path for the single fill below.
  for (double k = -h; k < w + h; k += pitch * 2) {
    Polygon(cr, {x + k, y + h, x + k + pitch, y + h, x + k + pitch + h, y, x + k + h, y});
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

// Colour tiles: glazed tiles with a raised centre; the loop is a shine that sweeps across.
void DrawColourTile(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s);
  const Colour c = f.p.Col("colour");
  PathFn outer = [&](cairo_t* p) {
    // The inset of half the line width plus half a texel keeps the whole outline inside the image.
    RoundRect(p, lw / 2 + 0.5, lw / 2 + 0.5, s - lw - 1, s - lw - 1, s * 0.08);
  };
  Shaded(cr, outer, c.Darker(0.1), lw, s * 0.08, false);
  PathFn inner = [&](cairo_t* p) { RoundRect(p, s * 0.2, s * 0.2, s * 0.6, s * 0.6, s * 0.06); };
  Shaded(cr, inner, c.Lighter(0.15), lw * 0.6, s * 0.05, false);
  // Corner studs.
  for (double px : {s * 0.11, s * 0.89}) {
    for (double py : {s * 0.11, s * 0.89})
      Flat(
          cr, [&](cairo_t* p) { Circle(p, px, py, s * 0.035); }, c.Lighter(0.5), 0);
  }
  // Frame 0 is the tile at rest, without a shine. Skipping it also keeps a single-frame tile away
  // from the division by count - 1.
  if (f.index > 0) {
    double t = static_cast<double>(f.index) / (f.count - 1);
    cairo_save(cr);
    outer(cr);
    cairo_clip(cr);
    // The band starts wholly off the left side and moves right by 1.6s over the loop. With five
    // frames, frame 1 has t = 0.25 and x = 0, so the band's top edge begins exactly at the tile's
    // left side.
    double x = -s * 0.4 + t * s * 1.6;
    Polygon(cr, {x, 0, x + s * 0.22, 0, x - s * 0.2, s, x - s * 0.42, s});
    Set(cr, kWhite, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

// Activators of the colour tiles: the tile colour on a big push button that pulses.
void DrawColourActivator(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s);
  const Colour c = f.p.Col("colour");
  // This is 0 at the start of the cycle, 1 halfway and 0 again at the end, so the loop has no
  // jump. The same value widens the glow, strengthens it and lightens the button's top.
  double pulse = 0.5 - 0.5 * std::cos(2 * kPi * f.Cycle());
  Plate(cr, 0, 0, s, s, Colour::Hex("#4c5462"), lw);
  HazardStripes(cr, s * 0.12, s * 0.74, s * 0.76, s * 0.1, s * 0.06);
  Stroke(
      cr, [&](cairo_t* p) { cairo_rectangle(p, s * 0.12, s * 0.74, s * 0.76, s * 0.1); }, kInk, lw * 0.6);
  Glow(cr, s / 2, s * 0.44, s * (0.34 + 0.08 * pulse), c.Lighter(0.5), 0.35 + 0.5 * pulse);
  // Button: a short cylinder.
  Flat(
      cr, [&](cairo_t* p) { Ellipse(p, s / 2, s * 0.52, s * 0.3, s * 0.14); }, c.Darker(0.45), lw);
  // The side wall is filled without an outline and hides the upper half of the bottom ellipse.
  // Only its two vertical edges get ink afterwards, and the top ellipse, drawn last, covers the
  // seam at 0.4s.
  cairo_rectangle(cr, s * 0.2, s * 0.4, s * 0.6, s * 0.12);
  Set(cr, c.Darker(0.25));
  cairo_fill(cr);
  Stroke(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, s * 0.2, s * 0.4);
        cairo_line_to(p, s * 0.2, s * 0.52);
        cairo_move_to(p, s * 0.8, s * 0.4);
        cairo_line_to(p, s * 0.8, s * 0.52);
      },
      kInk, lw);
  Shaded(
      cr, [&](cairo_t* p) { Ellipse(p, s / 2, s * 0.4, s * 0.3, s * 0.14); }, c.Lighter(0.2 + 0.4 * pulse),
      lw, s * 0.03);
  Flat(
      cr, [&](cairo_t* p) { StarPath(p, s / 2, s * 0.4, s * 0.1, s * 0.045, 5); }, kWhite, lw * 0.4);
}

// Goal box, drawn for the left-pushed goal; the right one is its mirror. The plunger is drawn
// behind the tile, so the tile stays clear where the plunger shows.
void GoalBox(cairo_t* cr, double x, double y, double w, double h, double lw) {
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, x, y, w, h, 4); }, kBoxRed, lw, 3, false);
  // Lid and a hazard band.
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, x - 1, y - 1, w + 2, h * 0.18 + 2, 3); }, Colour::Hex("#5b6472"), lw,
      1.5, false);
  // Inset by half a line on both sides so that the stripes leave the box's outline visible.
  HazardStripes(cr, x + lw / 2, y + h * 0.58, w - lw, h * 0.16, 4);
  Stroke(
      cr, [&](cairo_t* p) { cairo_rectangle(p, x + lw / 2, y + h * 0.58, w - lw, h * 0.16); }, kInk,
      lw * 0.6);
  // Flag sticker: this is where the level ends.
  double fx = x + w * 0.5, fy = y + h * 0.38;
  // The pole and the flag share the edge at fx - 0.14w, so they must be moved together.
  Stroke(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, fx - w * 0.14, fy + h * 0.14);
        cairo_line_to(p, fx - w * 0.14, fy - h * 0.14);
      },
      kInk, lw * 0.8);
  Flat(
      cr,
      [&](cairo_t* p) {
        Polygon(p, {fx - w * 0.14, fy - h * 0.14, fx + w * 0.2, fy - h * 0.08, fx - w * 0.14, fy + h * 0.02});
      },
      kWhite, lw * 0.6);
}

void DrawGoal(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s);
  const std::string side = f.p.Str("side", "left");
  // Handled before the save below, so the early return leaves cairo's state balanced. Sizes here
  // are mostly fixed texels: the box's top is at 27 and the slot spans 24 to 30, straddling it.
  if (side == "vertical") {
    // Plunger stands up out of the top; the box fills the lower part.
    GoalBox(cr, 3, 27, s - 6, s - 29, lw);
    Flat(
        cr, [&](cairo_t* p) { RoundRect(p, s / 2 - 7, 24, 14, 6, 2); }, Colour::Hex("#2b2f3d"), lw * 0.7);
    return;
  }
  cairo_save(cr);
  // Maps x to s - x, so for s = 64 the box at 2 to 39 lands at 25 to 62. The flag is mirrored with
  // it. A side other than "vertical" or "right" gets the unmirrored picture.
  if (side == "right") {
    cairo_translate(cr, s, 0);
    cairo_scale(cr, -1, 1);
  }
  GoalBox(cr, 2, 4, 37, s - 6, lw);
  // Slot on the face where the rod goes in.
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, 35, s / 2 - 7, 6, 14, 2); }, Colour::Hex("#2b2f3d"), lw * 0.7);
  cairo_restore(cr);
}

// The plunger: a rod with a T-handle, the handle at +x.
void DrawPlunger(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(h);
  // The rod runs on beneath the handle, which starts at w - 11, and the iron collar drawn last
  // covers the joint.
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, 0, h / 2 - 3.5, w - 6, 7, 2); }, kSteel, lw * 0.8, 1.5, false);
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, w - 11, 6, 10, h - 12, 5); }, Colour::Hex("#e8453c"), lw, 2.5);
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, w - 12, h / 2 - 5, 5, 10, 2); }, kIron, lw * 0.6);
}

// The level's furnace (2x2 cells): its door swings open on the fire and closes again.
void DrawFurnace(cairo_t* cr, const Frame& f) {
  // The ink width comes from a 64 texel cell, not from s, so this larger picture has the same line
  // weight as one-cell tiles.
  const double s = f.w, lw = Ink(64);
  const double open = f.T();
  // Chimney and body.
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, s * 0.62, 2, s * 0.2, s * 0.3, 3); }, Colour::Hex("#5b6472"), lw, 3,
      false);
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, s * 0.58, 0 + 1, s * 0.28, s * 0.07, 3); }, kIron, lw, 2, false);
  PathFn body = [&](cairo_t* p) {
    cairo_new_sub_path(p);
    cairo_move_to(p, s * 0.06, s - 2);
    cairo_line_to(p, s * 0.06, s * 0.42);
    cairo_curve_to(p, s * 0.06, s * 0.2, s * 0.94, s * 0.2, s * 0.94, s * 0.42);
    cairo_line_to(p, s * 0.94, s - 2);
    cairo_close_path(p);
  };
  Shaded(cr, body, Colour::Hex("#a8442e"), lw, 6, false);
  // Bricks.
  cairo_save(cr);
  body(cr);
  cairo_clip(cr);
  Set(cr, Colour::Hex("#6e2a1e"));
  cairo_set_line_width(cr, 1.6);
  // Rows are 10 texels high with bricks 24 wide, and odd rows are shifted by half a brick. For s =
  // 128 the twelve rows start at about 33 and run to 153, past the bottom edge, where the clip
  // cuts them off.
  for (int row = 0; row < 12; ++row) {
    double y = s * 0.26 + row * 10;
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, s, y);
    for (double x = (row % 2) * 12; x < s; x += 24) {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y + 10);
    }
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  Stroke(cr, body, kInk, lw);
  // Iron base band.
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, s * 0.02, s * 0.86, s * 0.96, s * 0.13, 4); }, kIron, lw, 2, false);
  for (int i = 0; i < 5; ++i) Rivet(cr, s * (0.12 + i * 0.19), s * 0.925, 2);
  // Mouth with the fire.
  const double mx = s * 0.5, my = s * 0.6, mr = s * 0.22;
  Flat(
      cr, [&](cairo_t* p) { Circle(p, mx, my, mr); }, Colour::Hex("#2a1412"), lw);
  // The opening door reveals a stronger fire: both this glow and the flame height below grow with
  // open.
  double heat = 0.35 + 0.65 * open;
  Glow(cr, mx, my + mr * 0.2, mr * 1.1, Colour::Hex("#ff7a1a"), heat);
  // The flames are nested, from the widest and tallest at the back to the narrowest in front, with
  // heights scaled by 1, 0.75 and 0.5. Adding k to the sway's angle keeps the layers from leaning
  // in step.
  for (int k = 0; k < 3; ++k) {
    double fh = mr * (0.5 + 0.35 * open) * (1 - k * 0.25);
    double wob = std::sin(f.index * 1.7 + k) * 2;
    const Colour fc[3] = {Colour::Hex("#ff5a1a"), Colour::Hex("#ffa11f"), Colour::Hex("#fff07a")};
    Flat(
        cr,
        [&](cairo_t* p) {
          double base = my + mr * 0.75;
          double half = mr * (0.75 - k * 0.2);
          cairo_move_to(p, mx - half, base);
          cairo_curve_to(p, mx - half, base - fh * 0.6, mx + wob - half * 0.3, base - fh, mx + wob,
                         base - fh * 1.3);
          cairo_curve_to(p, mx + wob + half * 0.3, base - fh, mx + half, base - fh * 0.6, mx + half, base);
          cairo_close_path(p);
        },
        fc[k], 0);
  }
  // The rim is inked again because the glow and the flames were painted over it.
  Stroke(
      cr, [&](cairo_t* p) { Circle(p, mx, my, mr); }, kInk, lw);
  // Door on a hinge at the left: its width shrinks as it swings towards the viewer.
  double dw = mr * 2 * std::cos(open * kPi * 0.46);
  double dx = mx - mr - (mr * 0.35) * std::sin(open * kPi * 0.46);
  PathFn door = [&](cairo_t* p) { Ellipse(p, dx + dw / 2, my, std::max(2.0, dw / 2), mr * 1.04); };
  Shaded(cr, door, Colour::Hex("#3f4654"), lw, 3, false);
  // Past roughly 0.88 of the opening the door is too narrow for details, so the slots and the
  // handle are left out.
  if (dw > mr * 0.6) {
    // Grate slots and a handle, squeezed with the door.
    for (int i = -1; i <= 1; ++i) {
      Stroke(
          cr,
          [&](cairo_t* p) {
            double y = my + i * mr * 0.35;
            cairo_move_to(p, dx + dw * 0.28, y);
            cairo_line_to(p, dx + dw * 0.72, y);
          },
          Colour::Hex("#ff8a2a").Mix(Colour::Hex("#2a1412"), open), lw * 0.9);
    }
    Flat(
        cr, [&](cairo_t* p) { Circle(p, dx + dw * 0.86, my, 3); }, kBrass, lw * 0.6);
  }
  // Hinge.
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, mx - mr - 6, my - 6, 8, 12, 2); }, kIron, lw * 0.7);
}

// Plain walls and decor: solid tiles of the level.
void DrawWall(cairo_t* cr, const Frame& f) {
  // An unknown kind matches no branch and draws nothing at all. Only vent, gauge, boiler and panel
  // depend on the frame; the other kinds give the same picture for every frame.
  const std::string kind = f.p.Str("kind", "steel");
  const double w = f.w, h = f.h, lw = Ink(64);
  if (kind == "steel") {
    Plate(cr, 0, 0, w, h, Colour::Hex("#6d7888"), lw);
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, w * 0.2, h * 0.5);
          cairo_line_to(p, w * 0.8, h * 0.5);
        },
        Colour::Hex("#49515e"), lw * 0.8);
  } else if (kind == "brick") {
    PathFn outer = [&](cairo_t* p) { RoundRect(p, lw / 2, lw / 2, w - lw, h - lw, 4); };
    Shaded(cr, outer, Colour::Hex("#a8442e"), lw, 4, false);
    cairo_save(cr);
    outer(cr);
    cairo_clip(cr);
    Set(cr, Colour::Hex("#5e2418"));
    cairo_set_line_width(cr, 2);
    for (int row = 1; row < 4; ++row) {
      cairo_move_to(cr, 0, row * h / 4);
      cairo_line_to(cr, w, row * h / 4);
    }
    for (int row = 0; row < 4; ++row) {
      // Joints alternate between rows. For w = 64 the even rows have them at 16 and 48, the odd
      // rows only at 32, where the tile's sides serve as the other joint.
      for (double x = (row % 2) * w / 4 + w / 4; x < w; x += w / 2) {
        cairo_move_to(cr, x, row * h / 4);
        cairo_line_to(cr, x, (row + 1) * h / 4);
      }
    }
    cairo_stroke(cr);
    Set(cr, kWhite, 0.18);
    for (int row = 0; row < 4; ++row) cairo_rectangle(cr, 0, row * h / 4 + 2, w, 2.5);
    cairo_fill(cr);
    cairo_restore(cr);
    Stroke(cr, outer, kInk, lw);
  } else if (kind == "girder") {
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, lw / 2, h * 0.08, w - lw, h * 0.84, 3); }, Colour::Hex("#d0572c"),
        lw, 4, false);
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, 3, h * 0.24);
          cairo_line_to(p, w - 3, h * 0.24);
          cairo_move_to(p, 3, h * 0.76);
          cairo_line_to(p, w - 3, h * 0.76);
        },
        kInk, lw * 0.7);
    for (double x : {w * 0.25, w * 0.75}) {
      Flat(
          cr, [&](cairo_t* p) { Circle(p, x, h / 2, h * 0.13); }, Colour::Hex("#5e2418"), lw * 0.7);
    }
    // Rivets sit in the middle of the flanges: 0.16h is halfway between the girder's top at 0.08h
    // and the inner line at 0.24h, and 0.84h mirrors this.
    for (double x : {w * 0.08, w * 0.5, w * 0.92}) {
      Rivet(cr, x, h * 0.16, 1.8);
      Rivet(cr, x, h * 0.84, 1.8);
    }
  } else if (kind == "pipe_h" || kind == "pipe_v") {
    bool vertical = kind == "pipe_v";
    cairo_save(cr);
    // The vertical pipe is the horizontal one turned by a quarter. After the rotation a point (x,
    // y) lands at (w - y, x), so L runs down the tile and T across it, which is why they swap h
    // and w.
    if (vertical) {
      cairo_translate(cr, w, 0);
      cairo_rotate(cr, kPi / 2);
    }
    double L = vertical ? h : w, T = vertical ? w : h;
    Plate(cr, 0, 0, L, T, Colour::Hex("#3f4654"), lw, false);
    // The pipe reaches 2 texels past both ends, so its end edges fall outside the tile and
    // adjoining pipes look continuous.
    Shaded(
        cr, [&](cairo_t* p) { cairo_rectangle(p, -2, T * 0.22, L + 4, T * 0.56); }, Colour::Hex("#c87a3a"),
        lw, T * 0.1, false);
    Set(cr, kWhite, 0.35);
    cairo_rectangle(cr, 0, T * 0.3, L, T * 0.07);
    cairo_fill(cr);
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, L * 0.38, T * 0.14, L * 0.24, T * 0.72, 3); }, kBrass, lw, 2,
        false);
    Rivet(cr, L / 2, T * 0.24, 2);
    Rivet(cr, L / 2, T * 0.76, 2);
    cairo_restore(cr);
  } else if (kind == "grate") {
    Plate(cr, 0, 0, w, h, Colour::Hex("#4a515e"), lw, false);
    cairo_save(cr);
    cairo_rectangle(cr, w * 0.14, h * 0.14, w * 0.72, h * 0.72);
    cairo_clip(cr);
    Set(cr, Colour::Hex("#1d1a22"));
    cairo_paint(cr);
    Set(cr, Colour::Hex("#8e98a6"));
    cairo_set_line_width(cr, 3.5);
    // Bars slant to the right by h on their way down, so the loop has to begin left of the tile to
    // fill the lower left corner. The clip removes what lies outside the opening.
    for (double k = -w; k < 2 * w; k += 9) {
      cairo_move_to(cr, k, 0);
      cairo_line_to(cr, k + h, h);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    Stroke(
        cr, [&](cairo_t* p) { cairo_rectangle(p, w * 0.14, h * 0.14, w * 0.72, h * 0.72); }, kInk, lw * 0.8);
  } else if (kind == "hazard") {
    PathFn outer = [&](cairo_t* p) { RoundRect(p, lw / 2, lw / 2, w - lw, h - lw, 5); };
    cairo_save(cr);
    outer(cr);
    cairo_clip(cr);
    // HazardStripes sets its own clip, which cairo intersects with the rounded one already active,
    // so the corners stay round.
    HazardStripes(cr, 0, 0, w, h, w / 8);
    cairo_restore(cr);
    Stroke(cr, outer, kInk, lw);
    CornerRivets(cr, 8, 8, w - 8, h - 8, 2);
  } else if (kind == "vent") {
    Plate(cr, 0, 0, w, h, Colour::Hex("#6d7888"), lw);
    Flat(
        cr, [&](cairo_t* p) { Circle(p, w / 2, h / 2, w * 0.34); }, Colour::Hex("#1d1a22"), lw);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // One cycle is a third of a turn. With three identical blades the end of the loop looks like
    // its start, so the fan seems to spin on without a jump.
    cairo_rotate(cr, f.Cycle() * 2 * kPi / 3);
    for (int b = 0; b < 3; ++b) {
      cairo_rotate(cr, 2 * kPi / 3);
      Shaded(
          cr,
          [&](cairo_t* p) {
            cairo_move_to(p, 0, 0);
            cairo_curve_to(p, w * 0.1, -w * 0.05, w * 0.3, -w * 0.12, w * 0.3, w * 0.02);
            cairo_curve_to(p, w * 0.2, w * 0.1, w * 0.1, w * 0.05, 0, 0);
            cairo_close_path(p);
          },
          kSteel, lw * 0.7, 1, false);
    }
    cairo_restore(cr);
    Flat(
        cr, [&](cairo_t* p) { Circle(p, w / 2, h / 2, w * 0.07); }, kBrass, lw * 0.7);
  } else if (kind == "gauge") {
    Plate(cr, 0, 0, w, h, Colour::Hex("#6d7888"), lw);
    Shaded(
        cr, [&](cairo_t* p) { Circle(p, w / 2, h / 2, w * 0.32); }, kBrass, lw, 2, false);
    Flat(
        cr, [&](cairo_t* p) { Circle(p, w / 2, h / 2, w * 0.24); }, Colour::Hex("#f4f0e0"), lw * 0.6);
    cairo_save(cr);
    cairo_arc(cr, w / 2, h / 2, w * 0.2, kPi * 0.1, kPi * 0.45);
    Set(cr, Colour::Hex("#e8453c"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The needle swings from about -1.61 radians, nearly straight up, to about -0.04, nearly level
    // to the right, and back within one cycle. Angles grow clockwise because y points down.
    double a = -kPi * 0.8 + 0.5 * kPi * (0.5 - 0.5 * std::cos(f.Cycle() * 2 * kPi)) + 0.9;
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, w / 2, h / 2);
          cairo_line_to(p, w / 2 + std::cos(a) * w * 0.2, h / 2 + std::sin(a) * w * 0.2);
        },
        kInk, lw * 0.8);
    Rivet(cr, w / 2, h / 2, 2.5);
  } else if (kind == "boiler") {
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, lw / 2 + 2, lw / 2 + 4, w - lw - 4, h - lw - 6, w * 0.3); },
        Colour::Hex("#5f8a7a"), lw, 5);
    for (double y : {h * 0.25, h * 0.5, h * 0.75}) {
      Stroke(
          cr,
          [&](cairo_t* p) {
            cairo_move_to(p, 4, y);
            cairo_line_to(p, w - 4, y);
          },
          kInk, lw * 0.7);
      for (double x = w * 0.18; x < w * 0.9; x += w * 0.21) Rivet(cr, x, y - 4, 1.6);
    }
    Shaded(
        cr, [&](cairo_t* p) { Circle(p, w / 2, h * 0.37, w * 0.16); }, kBrass, lw * 0.8, 1.5, false);
    Flat(
        cr, [&](cairo_t* p) { Circle(p, w / 2, h * 0.37, w * 0.1); }, Colour::Hex("#f4f0e0"), lw * 0.5);
    // Straight up is -pi/2, and the needle rocks 0.6 radians to either side of it.
    double a = -kPi / 2 + 0.6 * std::sin(f.Cycle() * 2 * kPi);
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, w / 2, h * 0.37);
          cairo_line_to(p, w / 2 + std::cos(a) * w * 0.09, h * 0.37 + std::sin(a) * w * 0.09);
        },
        Colour::Hex("#e8453c"), lw * 0.6);
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, w * 0.3, h * 0.84, w * 0.4, h * 0.12, 3); }, kIron, lw * 0.8, 1.5,
        false);
  } else if (kind == "panel") {
    Plate(cr, 0, 0, w, h, Colour::Hex("#56606e"), lw);
    Flat(
        cr, [&](cairo_t* p) { RoundRect(p, w * 0.08, h * 0.22, w * 0.4, h * 0.56, 4); },
        Colour::Hex("#1f3a2e"), lw);
    // Scope trace.
    cairo_save(cr);
    cairo_rectangle(cr, w * 0.08, h * 0.22, w * 0.4, h * 0.56);
    cairo_clip(cr);
    for (double x = 0; x <= w * 0.4; x += 1) {
      // Moving the wave by a whole period per cycle makes the trace loop. Its height of 0.14h
      // either way stays well inside the screen, which reaches 0.28h from the middle.
      double y = h * 0.5 + std::sin(x * 0.3 + f.Cycle() * 2 * kPi) * h * 0.14;
      if (x == 0) {
        cairo_move_to(cr, w * 0.08 + x, y);
      } else {
        cairo_line_to(cr, w * 0.08 + x, y);
      }
    }
    Set(cr, Colour::Hex("#7dff9a"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    const Colour lamps[3] = {Colour::Hex("#ff4a3a"), Colour::Hex("#ffd21f"), Colour::Hex("#4ae05a")};
    for (int i = 0; i < 3; ++i) {
      // Exactly one lamp is dark in a frame: the first at index 0, the third at index 1, the
      // second at index 2. The pattern repeats every three frames, so a smooth loop needs a frame
      // count divisible by three.
      bool on = (f.index + i) % 3 != 0;
      double x = w * (0.6 + i * 0.12), y = h * 0.36;
      if (on) Glow(cr, x, y, 9, lamps[i], 0.7);
      Flat(
          cr, [&](cairo_t* p) { Circle(p, x, y, 4.5); }, on ? lamps[i] : lamps[i].Darker(0.6), lw * 0.6);
    }
    for (int i = 0; i < 3; ++i) {
      Flat(
          cr, [&](cairo_t* p) { RoundRect(p, w * (0.57 + i * 0.12), h * 0.56, 8, 14, 2); }, kSteel, lw * 0.6);
    }
  }
}

// Trapdoor in the floor: two flaps that swing down and let blocks drop into the ooze.
void DrawTrapdoor(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(64);
  const double open = f.T();
  // A flap's length is the distance from its hinge to the middle, so level flaps would just meet.
  // For w = 128 it is 58, and both 6 + 58 and 122 - 58 give 64.
  const double top = 6, flapLen = w / 2 - 6;
  // Frame posts and the sill.
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, 0.5, 1, 7, h - 2, 2); }, kIron, lw * 0.8, 1.5, false);
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, w - 7.5, 1, 7, h - 2, 2); }, kIron, lw * 0.8, 1.5, false);
  // The closed hatch is a separate picture filling the whole opening, so the flap drawing below is
  // skipped.
  if (open < 0.01) {
    // Closed: a solid floor hatch.
    Shaded(
        cr, [&](cairo_t* p) { RoundRect(p, 5, top, w - 10, h - top - 2, 3); }, Colour::Hex("#4a515e"), lw, 3,
        false);
    HazardStripes(cr, 7, top + 2, w - 14, 10, 5);
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, w / 2, top + 12);
          cairo_line_to(p, w / 2, h - 4);
        },
        kInk, lw * 0.8);
    Rivet(cr, 12, h - 10, 1.8);
    Rivet(cr, w - 12, h - 10, 1.8);
    Stroke(
        cr, [&](cairo_t* p) { RoundRect(p, 5, top, w - 10, h - top - 2, 3); }, kInk, lw);
    return;
  }
  // Open: the pit is see-through; the flaps hang from hinges at the top corners.
  for (int side : {-1, 1}) {
    double hx = side < 0 ? 6 : w - 6;
    // The angle stops at 0.48 of a half turn, just short of hanging straight down. For w = 128 a
    // fully open flap's end is about 4 texels inwards from its hinge and 58 below it.
    double a = open * kPi * 0.48;
    double ex = hx - side * flapLen * std::cos(a), ey = top + flapLen * std::sin(a);
    OutlinedStroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, hx, top + 4);
          cairo_line_to(p, ex, ey + 4);
        },
        Colour::Hex("#f4c21c"), 9, 10 + lw * 2);
    Flat(
        cr, [&](cairo_t* p) { Circle(p, hx, top + 4, 3); }, kBrass, lw * 0.6);
  }
}

// Toxic ooze along the bottom: the waves repeat every 64 texels, so strips join seamlessly.
void DrawOoze(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(64);
  const double ph = f.Cycle() * 2 * kPi;
  auto surface = [&](double x) {
    // The longer wave travels right and the shorter one left, so the surface changes shape instead
    // of merely sliding. Both advance by one period per cycle, which closes the loop. Heights stay
    // between 4 and 16.
    return 10 + 4 * std::sin(x / 64 * 2 * kPi - ph) + 2 * std::sin(x / 32 * 2 * kPi + ph);
  };
  PathFn body = [&](cairo_t* p) {
    // The body extends 2 texels beyond the left, right and bottom edges, so that no side edge
    // shows where strips meet.
    cairo_move_to(p, -2, h + 2);
    for (double x = -2; x <= w + 2; x += 2) cairo_line_to(p, x, surface(x));
    cairo_line_to(p, w + 2, h + 2);
    cairo_close_path(p);
  };
  // Above y = 6 the gradient keeps its first colour, which covers the highest crests. The pattern
  // is owned here and must be destroyed after use; cairo holds its own reference while it is the
  // source.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.9, 0.2);
  cairo_pattern_add_color_stop_rgb(g, 0.35, 0.3, 0.68, 0.12);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.3, 0.08);
  body(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Foam line, the surface's outline and bubbles.
  auto surfaceLine = [&](double dy) {
    // The offset is captured by value because it is a parameter that ends when this outer lambda
    // returns. The rest is captured by reference and outlives the calls below.
    return [&, dy](cairo_t* p) {
      cairo_move_to(p, -2, surface(-2) + dy);
      for (double x = 0; x <= w + 2; x += 2) cairo_line_to(p, x, surface(x) + dy);
    };
  };
  Stroke(cr, surfaceLine(3), Colour::Hex("#c8ff6a"), 2.5);
  Stroke(cr, surfaceLine(0), kInk, lw);
  const double bx[3] = {28, 70, 104}, phase[3] = {0, 0.35, 0.7};
  for (int i = 0; i < 3; ++i) {
    // The offsets spread the bubbles over the cycle, and fmod sends each one back to the bottom
    // once it has risen.
    double t = std::fmod(f.Cycle() + phase[i], 1.0);
    // For h = 64 a bubble climbs from y = 56 to 16, the lowest level the surface can have, while
    // its radius grows from 2 to 5.
    double y = h - 8 - t * (h - 24), r = 2 + 3 * t;
    Stroke(
        cr, [&](cairo_t* p) { Circle(p, bx[i], y, r); }, Colour::Hex("#c8ff6a"), 1.5);
  }
}

// These constants pair a name with its drawer when static objects are initialised. Nothing else
// here refers to the drawers, so a new one needs its own entry.
const ArtEntry kTile("colour_tile", DrawColourTile);
const ArtEntry kActivator("colour_activator", DrawColourActivator);
const ArtEntry kGoal("goal", DrawGoal);
const ArtEntry kPlunger("plunger", DrawPlunger);
const ArtEntry kFurnace("furnace", DrawFurnace);
const ArtEntry kWall("wall", DrawWall);
const ArtEntry kTrapdoor("trapdoor", DrawTrapdoor);
const ArtEntry kOoze("ooze", DrawOoze);

}  // namespace
}  // namespace Assets
