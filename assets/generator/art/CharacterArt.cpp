// The character sheets: PD_C_<NAME>_ANIMATED, nine animations each, 64x64 frames, facing right.
#include <cmath>
#include <string>

#include "assets/generator/Art.h"
#include "assets/generator/art/Cartoon.h"
#include "assets/generator/art/Character.h"

namespace Assets::Character {

using namespace Cartoon;

namespace {

// BodyPath needs a case for each value. Wide also has its own face layout, hand reach and body
// bottom in Face and Draw.
enum class Shape { Round, Egg, Box, Wide, Pear, Spiky, Flame };

struct Look {
  Shape shape;
  Colour body;
  bool oneEye = false;
};

// Matches by exact name; a name not listed falls through to the last line and gets the flame body.
Look LookOf(const std::string& who) {
  // Colours follow the character table; Plonk and Tumo share one and differ by shape.
  if (who == "plonk") return {Shape::Round, Colour::Hex("#ffa500")};
  if (who == "onkie") return {Shape::Egg, Colour::Hex("#ffb0c4")};
  if (who == "kety") return {Shape::Box, Colour::Hex("#ffe61a")};
  if (who == "dob") return {Shape::Round, Colour::Hex("#f02a1e"), true};
  if (who == "dab") return {Shape::Pear, Colour::Hex("#1ee6f0")};
  if (who == "tumo") return {Shape::Wide, Colour::Hex("#ffa500")};
  if (who == "roka") return {Shape::Spiky, Colour::Hex("#90ee90")};
  return {Shape::Flame, Colour::Hex("#fffbd0")};  // wix
}

// Appends the silhouette round the origin, sized in multiples of R, without painting or clearing
// the path, so Draw can use it for the fill, the outline and a clip. The lowest point lies at
// about R, which Draw relies on to seat the body on the feet.
void BodyPath(cairo_t* cr, Shape shape, double R) {
  switch (shape) {
    case Shape::Round:
      Circle(cr, 0, 0, R);
      break;
    case Shape::Egg:
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 0, -R * 1.12);
      cairo_curve_to(cr, R * 0.62, -R * 1.12, R * 0.95, -R * 0.2, R * 0.92, R * 0.35);
      cairo_curve_to(cr, R * 0.9, R * 0.85, R * 0.5, R * 1.02, 0, R * 1.02);
      cairo_curve_to(cr, -R * 0.5, R * 1.02, -R * 0.9, R * 0.85, -R * 0.92, R * 0.35);
      cairo_curve_to(cr, -R * 0.95, -R * 0.2, -R * 0.62, -R * 1.12, 0, -R * 1.12);
      cairo_close_path(cr);
      break;
    case Shape::Box:
      // Runs from -0.92 R to exactly R, so the flat bottom sits where Draw expects it.
      RoundRect(cr, -R, -R * 0.92, 2 * R, R * 1.92, R * 0.42);
      break;
    case Shape::Wide:
      // The bottom is 0.12 R + 0.86 R = 0.98 R. Draw repeats these two numbers for its body
      // bottom, so change them together.
      Ellipse(cr, 0, R * 0.12, R * 1.25, R * 0.86);
      break;
    case Shape::Pear:
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 0, -R * 1.05);
      cairo_curve_to(cr, R * 0.55, -R * 1.05, R * 0.6, -R * 0.35, R * 0.85, R * 0.1);
      cairo_curve_to(cr, R * 1.15, R * 0.6, R * 0.8, R, 0, R);
      cairo_curve_to(cr, -R * 0.8, R, -R * 1.15, R * 0.6, -R * 0.85, R * 0.1);
      cairo_curve_to(cr, -R * 0.6, -R * 0.35, -R * 0.55, -R * 1.05, 0, -R * 1.05);
      cairo_close_path(cr);
      break;
    case Shape::Spiky:
      RadialPath(cr, 0, 0, 180, [&](int, double a) {
        // Nine bumps, 40 degrees apart; the cube narrows them into spikes between 0.9 R and 1.12
        // R. Straight up (a = 3 pi / 2) the cosine is cos(14 pi) = 1, a tip; straight down it is
        // cos(5 pi) = -1, a valley.
        double bump = std::pow(0.5 + 0.5 * std::cos(a * 9 + kPi / 2), 3);
        return R * (0.9 + 0.22 * bump);
      });
      break;
    case Shape::Flame:
      cairo_new_sub_path(cr);
      cairo_move_to(cr, R * 0.25, -R * 1.55);
      cairo_curve_to(cr, R * 0.1, -R * 1.0, R * 1.0, -R * 0.85, R * 0.95, R * 0.2);
      cairo_curve_to(cr, R * 0.92, R * 0.8, R * 0.5, R, 0, R);
      cairo_curve_to(cr, -R * 0.5, R, -R * 0.92, R * 0.8, -R * 0.95, R * 0.2);
      cairo_curve_to(cr, -R * 0.95, -R * 0.6, -R * 0.2, -R * 0.8, R * 0.25, -R * 1.55);
      cairo_close_path(cr);
      break;
  }
}

// Headgear and other parts drawn behind the body.
void BackParts(cairo_t* cr, const std::string& who, const Look& look, double R, double lw, const Pose& pose) {
  // Draw calls this before it fills the body, so the roots of these parts, placed inside the
  // silhouette, are hidden by it. Names without a branch, such as roka and wix, get no extra
  // parts.
  const Colour c = look.body;
  if (who == "plonk") {
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, 0, -R * 0.9);
          cairo_curve_to(p, R * 0.1, -R * 1.3, R * 0.35, -R * 1.35, R * 0.35, -R * 1.55);
        },
        kInk, lw * 1.0);
    // The ball is centred just above the stalk's end at -1.55 R and is drawn second, so it covers
    // that end.
    Shaded(
        cr, [&](cairo_t* p) { Circle(p, R * 0.35, -R * 1.6, R * 0.2); }, Colour::Hex("#7fd13a"), lw * 0.8, 1);
  } else if (who == "onkie") {
    for (int side : {-1, 1}) {
      // Seen from the front the ears mirror each other at -0.22 and 0.22 radians. Facing right,
      // both turn clockwise by 0.12, to -0.10 and 0.34.
      double tilt = side * 0.22 + (pose.front ? 0 : 0.12);
      // An ellipse in the ear's own frame, rooted on the head and tilted out.
      auto ear = [&](double cy, double rx, double ry) {
        // cy, rx and ry are copied because they are gone once ear returns, while the path runs
        // later, inside Shaded or Flat.
        return [&, cy, rx, ry](cairo_t* p) {
          cairo_save(p);
          cairo_translate(p, side * R * 0.38, -R * 0.9);
          cairo_rotate(p, tilt);
          Ellipse(p, 0, cy, rx, ry);
          cairo_restore(p);
        };
      };
      Shaded(cr, ear(-R * 0.46, R * 0.24, R * 0.52), c, lw, 1.5, false);
      // The inner ear has line width 0, so it is filled without an outline of its own.
      Flat(cr, ear(-R * 0.42, R * 0.1, R * 0.34), Colour::Hex("#ff6f9c"), 0);
    }
  } else if (who == "kety") {
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, -R * 0.1, -R * 0.9);
          cairo_curve_to(p, -R * 0.1, -R * 1.4, R * 0.55, -R * 1.45, R * 0.4, -R * 1.15);
          cairo_curve_to(p, R * 0.3, -R * 1.0, R * 0.1, -R * 1.15, R * 0.2, -R * 1.3);
        },
        kInk, lw * 1.1);
    for (int side : {-1, 1}) {
      Shaded(
          cr,
          [&](cairo_t* p) {
            Polygon(p, {side * R * 0.95, -R * 0.5, side * R * 0.85, -R * 1.25, side * R * 0.35, -R * 0.85});
          },
          c, lw, 1, false);
    }
  } else if (who == "dob") {
    for (int i = -1; i <= 1; ++i) {
      Shaded(
          cr,
          [&](cairo_t* p) {
            // Tips spread by 0.42 R and bases by 0.3 R, so the spikes fan out. The middle one
            // reaches -1.38 R and the outer two only -1.26 R.
            Polygon(p, {i * R * 0.3 - R * 0.16, -R * 0.92, i * R * 0.42, -R * 1.38 + std::abs(i) * R * 0.12,
                        i * R * 0.3 + R * 0.16, -R * 0.92});
          },
          Colour::Hex("#7a1410"), lw * 0.9, 1, false);
    }
  } else if (who == "dab") {
    for (int i = -1; i <= 1; ++i) {
      Shaded(
          cr,
          [&](cairo_t* p) {
            // Neighbouring roots are 0.22 R apart but 0.28 R wide, so the tufts overlap at the
            // base while i bends the outer tips away from the middle.
            double bx = i * R * 0.22;
            cairo_move_to(p, bx - R * 0.14, -R * 0.95);
            cairo_curve_to(p, bx - R * 0.1, -R * 1.3, bx + i * R * 0.2, -R * 1.45,
                           bx + i * R * 0.3 + R * 0.05, -R * 1.5);
            cairo_curve_to(p, bx + R * 0.1, -R * 1.3, bx + R * 0.14, -R * 1.1, bx + R * 0.14, -R * 0.95);
            cairo_close_path(p);
          },
          Colour::Hex("#0a8ea8"), lw * 0.8, 1, false);
    }
  } else if (who == "tumo") {
    for (int side : {-1, 1}) {
      Shaded(
          cr,
          [&](cairo_t* p) {
            // Multiplying each x by side mirrors one outline into the left and right horn.
            cairo_move_to(p, side * R * 0.55, -R * 0.55);
            cairo_curve_to(p, side * R * 0.7, -R * 1.0, side * R * 1.05, -R * 1.1, side * R * 1.15,
                           -R * 1.25);
            cairo_curve_to(p, side * R * 1.0, -R * 0.75, side * R * 0.95, -R * 0.6, side * R * 0.95,
                           -R * 0.42);
            cairo_close_path(p);
          },
          Colour::Hex("#f4ecd8"), lw * 0.9, 1, false);
    }
  }
}

void Eye(cairo_t* cr, double x, double y, double rx, double ry, double open, double lw, const Pose& pose,
         double lookX, const Colour& lid) {
  // Squint wins over the open value. The chevron points to the side of lookX, with zero counted as
  // right.
  if (pose.squint) {
    Stroke(
        cr,
        [&](cairo_t* p) {
          double s = lookX >= 0 ? 1 : -1;
          cairo_move_to(p, x - rx * 0.8 * s, y - ry * 0.5);
          cairo_line_to(p, x + rx * 0.6 * s, y);
          cairo_line_to(p, x - rx * 0.8 * s, y + ry * 0.5);
        },
        kInk, lw * 0.9);
    return;
  }
  if (open < 0.15) {
    // Shut: a lid line, arched up when the character beams.
    double bend = pose.mouth == 1 ? -0.5 : 0.45;
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, x - rx, y + ry * 0.1);
          cairo_curve_to(p, x - rx * 0.4, y + ry * (0.1 + bend), x + rx * 0.4, y + ry * (0.1 + bend), x + rx,
                         y + ry * 0.1);
        },
        kInk, lw * 0.9);
    return;
  }
  Flat(
      cr, [&](cairo_t* p) { Ellipse(p, x, y, rx, ry); }, kWhite, 0);
  // The clip keeps the pupil, its highlight and the lid inside the white. It is released before
  // the outline is stroked, so none of them cover the ink.
  cairo_save(cr);
  Ellipse(cr, x, y, rx, ry);
  cairo_clip(cr);
  // lookX slides the pupil sideways by up to 0.35 rx; gaze moves it only up or down, with positive
  // values raising it.
  double px = x + lookX * rx * 0.35, py = y - pose.gaze * ry * 0.3 + ry * 0.08;
  Circle(cr, px, py, rx * 0.58);
  Set(cr, kInk);
  cairo_fill(cr);
  Circle(cr, px - rx * 0.2, py - rx * 0.22, rx * 0.2);
  Set(cr, kWhite);
  cairo_fill(cr);
  // The lower edge of the lid. At open 0.45 it lies 2 * 0.55 * 0.85 = 0.935 ry below the top of
  // the eye, just above the middle. The factor 0.85 leaves a strip of eye showing until the shut
  // branch takes over.
  double lidY = y - ry + 2 * ry * (1 - open) * 0.85;
  if (open < 1) {
    // The eyelid comes down over the top of the eye.
    cairo_rectangle(cr, x - rx - 1, y - ry - 1, 2 * rx + 2, lidY - (y - ry) + 1);
    Set(cr, lid);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  Stroke(
      cr, [&](cairo_t* p) { Ellipse(p, x, y, rx, ry); }, kInk, lw * 0.75);
  if (open < 1) {
    Stroke(
        cr,
        [&](cairo_t* p) {
          // Half the width of the ellipse at the height of the lid, so the lid line ends at the
          // eye's rim. The max keeps rounding from putting a negative number under the root.
          double half = rx * std::sqrt(std::max(0.0, 1 - std::pow((lidY - y) / ry, 2)));
          cairo_move_to(p, x - half - lw * 0.3, lidY);
          cairo_line_to(p, x + half + lw * 0.3, lidY);
        },
        kInk, lw * 0.8);
  }
}

void Face(cairo_t* cr, const Look& look, double R, double lw, const Pose& pose) {
  // Multiplies the sideways offsets below: 0 centres the face for the viewer, 1 moves it towards
  // +x. Everything is placed in the body's own frame, so the face follows lean and squash.
  const double dir = pose.front ? 0 : 1;
  const double eyeY = look.shape == Shape::Wide ? -R * 0.05 : -R * 0.18;
  if (look.oneEye) {
    Eye(cr, dir * R * 0.22, eyeY, R * 0.42, R * 0.46, pose.eyes, lw, pose, dir, look.body);
  } else {
    double spread = look.shape == Shape::Wide ? R * 0.45 : (pose.front ? R * 0.34 : R * 0.27);
    double rx = R * 0.25, ry = R * 0.32;
    // For a normal body facing right the eyes land at 0.16 R - 0.27 R = -0.11 R and at 0.43 R;
    // from the front they are at -0.34 R and 0.34 R. The left eye is also narrowed when turned.
    double centre = dir * (look.shape == Shape::Wide ? R * 0.3 : R * 0.16);
    Eye(cr, centre - spread, eyeY, rx * (pose.front ? 1 : 0.85), ry, pose.eyes, lw, pose, dir, look.body);
    Eye(cr, centre + spread, eyeY, rx, ry, pose.eyes, lw, pose, dir, look.body);
  }
  // Mouth.
  const double mx = dir * R * 0.3, my = look.shape == Shape::Wide ? R * 0.42 : R * 0.42;
  const double mw = look.shape == Shape::Wide ? R * 0.5 : R * 0.32;
  // A mouth value without a branch in this chain draws no mouth.
  if (pose.mouth == 0) {
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, mx - mw, my - R * 0.06);
          cairo_curve_to(p, mx - mw * 0.4, my + R * 0.16, mx + mw * 0.4, my + R * 0.16, mx + mw,
                         my - R * 0.06);
        },
        kInk, lw * 0.9);
  } else if (pose.mouth == 1) {
    PathFn grin = [&](cairo_t* p) {
      cairo_move_to(p, mx - mw * 1.25, my - R * 0.12);
      cairo_line_to(p, mx + mw * 1.25, my - R * 0.12);
      cairo_curve_to(p, mx + mw * 1.2, my + R * 0.42, mx - mw * 1.2, my + R * 0.42, mx - mw * 1.25,
                     my - R * 0.12);
      cairo_close_path(p);
    };
    Flat(cr, grin, Colour::Hex("#6a1420"), lw * 0.8);
    // Tongue and teeth are simple shapes larger than the space they fill, cut to the grin by the
    // clip. They cover the inner half of the outline, which is why it is stroked again afterwards.
    cairo_save(cr);
    grin(cr);
    cairo_clip(cr);
    Flat(
        cr, [&](cairo_t* p) { Ellipse(p, mx, my + R * 0.3, mw * 0.7, R * 0.16); }, Colour::Hex("#ff6f7c"), 0);
    cairo_rectangle(cr, mx - mw * 1.3, my - R * 0.14, mw * 2.6, R * 0.1);
    Set(cr, kWhite);
    cairo_fill(cr);
    cairo_restore(cr);
    Stroke(cr, grin, kInk, lw * 0.8);
  } else if (pose.mouth == 2) {
    Flat(
        cr, [&](cairo_t* p) { Ellipse(p, mx, my + R * 0.04, R * 0.13, R * 0.16); }, Colour::Hex("#6a1420"),
        lw * 0.8);
  } else if (pose.mouth == -1) {
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, mx - mw, my + R * 0.12);
          cairo_curve_to(p, mx - mw * 0.4, my - R * 0.1, mx + mw * 0.4, my - R * 0.1, mx + mw, my + R * 0.12);
        },
        kInk, lw * 0.9);
  } else if (pose.mouth == 3) {
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, mx - mw, my);
          // Four steps of mw / 2 cross the full width of 2 * mw; the odd points drop by 0.08 R,
          // giving a zigzag that ends level with its start.
          for (int i = 1; i <= 4; ++i) cairo_line_to(p, mx - mw + i * mw / 2, my + (i % 2 ? R * 0.08 : 0));
        },
        kInk, lw * 0.8);
  }
  if (pose.tear) {
    // Set further out for two eyes than for one, to sit below the outer part of the eye: 0.5 R
    // against 0.3 R from the front.
    double tx = dir * R * 0.3 + (look.oneEye ? R * 0.3 : R * 0.5), ty = eyeY + R * 0.42;
    Flat(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, tx, ty - R * 0.18);
          cairo_curve_to(p, tx + R * 0.14, ty, tx + R * 0.1, ty + R * 0.14, tx, ty + R * 0.14);
          cairo_curve_to(p, tx - R * 0.1, ty + R * 0.14, tx - R * 0.14, ty, tx, ty - R * 0.18);
          cairo_close_path(p);
        },
        Colour::Hex("#8ad8ff"), lw * 0.6);
  }
  // Cheek blush.
  if (pose.mouth == 1) {
    Set(cr, Colour::Hex("#ff5070"), 0.35);
    Ellipse(cr, dir * R * 0.3 + R * 0.62, my - R * 0.1, R * 0.14, R * 0.08);
    cairo_fill(cr);
  }
}

}  // namespace

Pose Slam() {
  // Fields not set here keep their defaults, so lift stays 0 and the body rests at its normal
  // height while both feet move forward and up.
  Pose p;
  p.sy = 0.8;
  p.sx = 1.18;
  p.backFootX = 6;
  p.frontFootX = 15;
  p.backFootY = -6;
  p.frontFootY = -9;
  p.mouth = 3;
  p.squint = true;
  return p;
}

// Works in units of a 64-texel frame with the origin on the ground between the feet. Layers go
// from back to front: back foot, headgear, body, face, hands, front foot. The feet are drawn
// outside the body's transform, so lean, squash and lift don't move them; a pose has to place them
// itself.
void Draw(cairo_t* cr, const std::string& who, const Pose& pose, double x, double ground, double scale) {
  const Look look = LookOf(who);
  const double R = 17.5, lw = 2.6;
  const double footH = 7;
  cairo_save(cr);
  cairo_translate(cr, x, ground);
  cairo_scale(cr, scale, scale);
  const Colour shoe = look.body.Darker(0.45);
  auto foot = [&](double fx, double fy, bool back) {
    Shaded(
        cr, [&](cairo_t* p) { Ellipse(p, fx + (pose.front ? 0 : 2), -footH / 2 - 0.5 + fy, 7.5, footH / 2); },
        back ? shoe.Darker(0.2) : shoe, lw, 1.2, false);
  };
  // Body centre: the bottom of the body rests on the feet.
  double bodyBottom = look.shape == Shape::Wide ? R * (0.12 + 0.86) : R;
  // The body overlaps the feet by 2 texels. With R 17.5 and no squash or lift, the centre of a
  // round body is at -7 + 2 - 17.5 = -22.5.
  double by = -footH + 2 - bodyBottom * pose.sy - pose.lift;
  foot(pose.backFootX, pose.backFootY, true);
  cairo_save(cr);
  // Cairo applies these to the points in reverse: the body's bottom moves to the origin, then it
  // is scaled, rotated and put in place. Squash and lean therefore pivot on the bottom, which
  // stays 5 texels above the ground plus lift. In another order the body would slide off its feet.
  cairo_translate(cr, 0, by + bodyBottom * pose.sy);
  cairo_rotate(cr, pose.lean);
  cairo_scale(cr, pose.sx, pose.sy);
  cairo_translate(cr, 0, -bodyBottom);
  BackParts(cr, who, look, R, lw, pose);
  PathFn body = [&](cairo_t* p) { BodyPath(p, look.shape, R); };
  Shaded(cr, body, look.body, lw, 4.5);
  if (who == "tumo") {
    // Belly stripes tell Tumo from Plonk at a glance.
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    Set(cr, Colour::Hex("#b84e00"));
    // Polygon only appends, so the five wedges collect in one path for the single fill below. The
    // side ones start at 1.3 R, beyond the body's edge at 1.25 R, and the clip trims them.
    for (int i = -1; i <= 1; ++i) {
      double sx = i * R * 0.42;
      Polygon(cr, {sx - R * 0.13, -R * 0.9, sx, -R * 0.45, sx + R * 0.13, -R * 0.9});
    }
    for (int side : {-1, 1}) {
      Polygon(cr, {side * R * 1.3, -R * 0.05, side * R * 0.9, R * 0.08, side * R * 1.3, R * 0.22});
    }
    cairo_fill(cr);
    cairo_restore(cr);
    // The stripes cover the inner half of the body's outline, so it is stroked again.
    Stroke(cr, body, kInk, lw);
  }
  Face(cr, look, R, lw, pose);
  if (pose.hands) {
    for (auto [hx, hy] : {std::pair{pose.handAX, pose.handAY}, std::pair{pose.handBX, pose.handBY}}) {
      // Hand positions are multiples of R; the wider body needs 1.2 times the reach, so -1.05
      // becomes -1.26 R, just past its edge.
      double ex = look.shape == Shape::Wide ? 1.2 : 1.0;
      Shaded(
          cr, [&](cairo_t* p) { Circle(p, hx * R * ex, hy * R, R * 0.2); }, look.body.Lighter(0.1), lw * 0.8,
          1, false);
    }
  }
  cairo_restore(cr);
  foot(pose.frontFootX, pose.frontFootY, false);
  cairo_restore(cr);
}

namespace {

// character who=NAME pose=idle|idle_right|run|bumbreak|kick|blink|idle_right_blink|smile|sad
void DrawCharacterFrame(cairo_t* cr, const Frame& f) {
  const std::string who = f.p.Str("who"), kind = f.p.Str("pose");
  const double c = f.Cycle(), t = f.T();
  // Starts from the default pose, and each branch sets only what differs, so an unknown pose name
  // draws the plain standing figure facing right.
  Pose p;
  if (kind == "idle" || kind == "blink") p.front = true;
  if (kind == "idle" || kind == "idle_right") {
    // Height and width change in opposite directions, which reads as breathing; the hands rise as
    // the body stretches.
    double b = std::sin(c * 2 * kPi);
    p.sy = 1 + 0.035 * b;
    p.sx = 1 - 0.025 * b;
    p.handAY = p.handBY = 0.35 - 0.05 * b;
  } else if (kind == "blink" || kind == "idle_right_blink") {
    static const double kOpen[4] = {1, 0.45, 0, 0.45};
    p.eyes = kOpen[f.index % 4];
  } else if (kind == "run") {
    // The feet are half a turn apart, so one is raised while the other is on the ground. At a = 0
    // they are 11 texels out on either side and lift is 2; at a = pi / 2 they pass under the body,
    // one raised by 7, and lift peaks at 4.5. Lift therefore bounces twice per cycle.
    double a = c * 2 * kPi;
    p.lean = 0.14;
    p.lift = 2 + 2.5 * std::fabs(std::sin(a));
    p.sy = 1 + 0.04 * std::cos(2 * a);
    p.frontFootX = 11 * std::cos(a);
    p.frontFootY = -std::max(0.0, std::sin(a)) * 7;
    p.backFootX = 11 * std::cos(a + kPi);
    p.backFootY = -std::max(0.0, std::sin(a + kPi)) * 7;
    p.handAX = -0.95 - 0.2 * std::cos(a);
    p.handBX = 0.95 + 0.2 * std::cos(a);
    p.handAY = 0.45;
    p.handBY = 0.45;
    p.mouth = 2;
  } else if (kind == "bumbreak") {
    // Crouch, spring up with the feet tucked, then slam down bottom first: the last frame
    // is the pose that stays on screen (also while farting).
    switch (f.index) {
      case 0:
        p.sy = 0.86;
        p.sx = 1.1;
        p.mouth = 2;
        break;
      case 1:
        p.sy = 1.07;
        p.sx = 0.94;
        p.lift = 3;
        p.backFootY = p.frontFootY = -4;
        p.handAY = p.handBY = -0.5;
        p.mouth = 2;
        break;
      case 2:
        // Feet are measured from the ground, not the body, so they must rise more than lift to
        // look tucked: the body's bottom is now 10 texels up and the foot centres 12.
        p.lift = 5;
        p.backFootY = p.frontFootY = -8;
        p.backFootX = -4;
        p.frontFootX = 10;
        p.handAY = p.handBY = -0.7;
        p.mouth = 3;
        p.squint = true;
        break;
      default:
        // Replaces the whole pose, so the hand positions have to be set after it.
        p = Slam();
        p.handAX = -1.15;
        p.handBX = 1.15;
        p.handAY = p.handBY = -0.2;
        break;
    }
  } else if (kind == "kick") {
    // The three tables run in step, one entry per frame: the foot draws back to -4, shoots out to
    // 18 and 20 while raised, then returns as the body, leaning back, straightens.
    static const double kFootX[5] = {7, -4, 18, 20, 10};
    static const double kFootY[5] = {0, -2, -14, -13, -4};
    static const double kLean[5] = {0, -0.16, -0.1, -0.08, 0};
    p.frontFootX = kFootX[f.index % 5];
    p.frontFootY = kFootY[f.index % 5];
    p.lean = kLean[f.index % 5];
    p.backFootX = -5;
    p.mouth = f.index == 2 || f.index == 3 ? 1 : 0;
    p.squint = f.index == 2;
    p.handAX = -1.15;
    p.handAY = f.index >= 1 && f.index <= 3 ? -0.1 : 0.35;
  } else if (kind == "smile") {
    p.front = true;
    p.mouth = t < 0.3 ? 0 : 1;
    // Half a sine wave: the hop peaks at 4 texels when t is 0.5 and is back on the ground at t =
    // 1.
    p.lift = std::sin(t * kPi) * 4;
    p.sy = 1 + 0.06 * std::sin(t * kPi);
    p.handAX = -1.15 - 0.15 * t;
    p.handBX = 1.15 + 0.15 * t;
    p.handAY = p.handBY = 0.35 - 1.25 * t;
    // 0.12 is under the 0.15 at which Eye switches to a lid line, and the mouth is already 1 by
    // then, so the line arches upwards.
    p.eyes = t > 0.75 ? 0.12 : 1;  // happy squeezed eyes at the end
  } else if (kind == "sad") {
    p.front = true;
    p.mouth = -1;
    p.sy = 1 - 0.1 * t;
    p.sx = 1 + 0.05 * t;
    p.eyes = 1 - 0.45 * t;
    p.gaze = -t;
    p.handAY = p.handBY = 0.5 + 0.2 * t;
    p.handAX = -0.85;
    p.handBX = 0.85;
    p.tear = t > 0.5;
  }
  // The foot's outline reaches about 0.8 texels below the ground line (1.3 of ink less the 0.5
  // gap), so at scale 1 the spare texel at the bottom keeps it in the frame.
  Draw(cr, who, p, f.w / 2, f.h - 1, f.w / 64);
}

// Constructed during static initialisation; it ties the recipe name to the drawing function, which
// nothing else here calls.
const ArtEntry kCharacter("character", DrawCharacterFrame);

}  // namespace
}  // namespace Assets::Character
