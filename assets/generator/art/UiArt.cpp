// In-game interface: PD_HUD, PD_HELPERS, PD_TUT_GRAPHICS, PD_STAR, PD_PAUSE_MENU(_R),
// PD_Menu_Buttons, PD_OP_WINDOW_01.
#include <cmath>
#include <string>

#include "assets/generator/Art.h"
#include "assets/generator/art/Cartoon.h"
#include "assets/generator/art/Character.h"
#include "assets/generator/art/Icons.h"

namespace Assets {
namespace {

using namespace Cartoon;

const Colour kFrame = Colour::Hex("#4a515e");

// The time frame: a riveted plate with a clock; the time text is drawn 16 texels right of
// the centre, in front, on the dark display.
void DrawTimeHud(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(48);
  Plate(cr, 0, 0, w, h, kFrame, lw);
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, w * 0.3, h * 0.2, w * 0.6, h * 0.6, 6); }, Colour::Hex("#1d1a22"),
      lw * 0.8);
  double cx = w * 0.16, cy = h / 2, r = h * 0.3;
  Shaded(
      cr, [&](cairo_t* p) { Circle(p, cx, cy, r); }, Colour::Hex("#f4f0e0"), lw, 2, false);
  Stroke(
      cr,
      [&](cairo_t* p) {
        cairo_move_to(p, cx, cy);
        cairo_line_to(p, cx, cy - r * 0.7);
        cairo_move_to(p, cx, cy);
        cairo_line_to(p, cx + r * 0.5, cy);
      },
      kInk, lw * 0.8);
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, cx - 3, cy - r - 5, 6, 5, 1); }, kBrass, lw * 0.5);
}

// The score frame, 400 wide: the portrait (x -110), the score (right edge +46), the weapon
// (+63) and its ammunition (+100), counted from the centre, are drawn behind it, so those
// windows are clear. The scaffold counter sits on the plate at the right end.
void DrawScoreHud(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(48), mid = w / 2;
  struct Hole {
    double x0, x1;
  };
  const Hole holes[2] = {{mid - 132, mid - 88}, {mid - 80, mid + 124}};
  const double top = h * 0.16, bottom = h * 0.84;
  PathFn plate = [&](cairo_t* p) {
    RoundRect(p, lw / 2 + 0.5, lw / 2 + 0.5, w - lw - 1, h - lw - 1, 12);
    for (const auto& hole : holes) RoundRect(p, hole.x0, top, hole.x1 - hole.x0, bottom - top, 8);
  };
  ShadedWithHoles(cr, plate, kFrame, lw, -1.5, -2.5);
  // Brass rims round the windows.
  for (const auto& hole : holes) {
    Stroke(
        cr,
        [&](cairo_t* p) { RoundRect(p, hole.x0 - 2, top - 2, hole.x1 - hole.x0 + 4, bottom - top + 4, 9); },
        kBrass, 2);
  }
  for (double x : {12.0, mid - 150, mid + 138}) {
    Rivet(cr, x, h * 0.3, 2);
    Rivet(cr, x, h * 0.7, 2);
  }
  // The scaffold counter's seat.
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, mid + 148, top + 2, 44, bottom - top - 4, 8); },
      Colour::Hex("#2b2f3d"), lw * 0.7);
}

// The scaffold counter: a little scaffold round a dark plate on which the count is written.
void DrawScaffoldBlank(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s);
  Icons::Scaffold(cr, 1, 1, s - 2, s - 2, lw * 0.8, Colour::Hex("#ffd23a"));
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, s * 0.24, s * 0.26, s * 0.52, s * 0.48, 6); },
      Colour::Hex("#2b2f3d"), lw);
}

void DrawHelperTarget(cairo_t* cr, const Frame& f) {
  const double s = f.w, lw = Ink(s), c = s / 2;
  for (int i = 0; i < 3; ++i) {
    double r = s * (0.42 - i * 0.12);
    Flat(
        cr, [&](cairo_t* p) { Circle(p, c, c, r); }, i % 2 ? kWhite : Colour::Hex("#e8453c"), lw * 0.8);
  }
  // Notches so the spin shows.
  for (int k = 0; k < 4; ++k) {
    double a = k * kPi / 2;
    Flat(
        cr,
        [&](cairo_t* p) {
          cairo_save(p);
          cairo_translate(p, c, c);
          cairo_rotate(p, a);
          Polygon(p, {s * 0.4, -s * 0.06, s * 0.49, 0, s * 0.4, s * 0.06});
          cairo_restore(p);
        },
        Colour::Hex("#ffd21f"), lw * 0.6);
  }
}

// Points to the right; the game mirrors and turns it.
void DrawHelperArrow(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(h);
  Shaded(
      cr,
      [&](cairo_t* p) {
        Polygon(p, {lw, h * 0.32, w * 0.55, h * 0.32, w * 0.55, lw, w - lw, h / 2, w * 0.55, h - lw, w * 0.55,
                    h * 0.68, lw, h * 0.68});
      },
      Colour::Hex("#ffd21f"), lw, 3);
}

// A comic strip for the tutorial: two or three panels with arrows and the key to press.
void Panel(cairo_t* cr, double x, double y, double w, double h, double lw) {
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, x, y, w, h, 10); }, Colour::Hex("#3a4a5e"), lw);
  cairo_save(cr);
  RoundRect(cr, x, y, w, h, 10);
  cairo_clip(cr);
  Set(cr, Colour::Hex("#2e3b4c"));
  cairo_rectangle(cr, x, y + h * 0.72, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
  Stroke(
      cr, [&](cairo_t* p) { RoundRect(p, x, y, w, h, 10); }, kInk, lw);
}

void BlockAt(cairo_t* cr, double x, double y, double s, double lw, bool cracked) {
  Plate(cr, x, y, s, s, Colour::Hex("#c8753b"), lw);
  Stroke(
      cr, [&](cairo_t* p) { RoundRect(p, x + s * 0.2, y + s * 0.2, s * 0.6, s * 0.6, 3); },
      Colour::Hex("#7a4020"), lw * 0.7);
  if (cracked) {
    Stroke(
        cr,
        [&](cairo_t* p) {
          cairo_move_to(p, x + s * 0.5, y + 2);
          cairo_line_to(p, x + s * 0.42, y + s * 0.3);
          cairo_line_to(p, x + s * 0.58, y + s * 0.5);
          cairo_line_to(p, x + s * 0.46, y + s * 0.8);
          cairo_move_to(p, x + s * 0.58, y + s * 0.5);
          cairo_line_to(p, x + s * 0.85, y + s * 0.62);
        },
        kInk, lw * 1.1);
  }
}

void Burst(cairo_t* cr, double cx, double cy, double r, double lw) {
  Flat(
      cr, [&](cairo_t* p) { StarPath(p, cx, cy, r, r * 0.5, 9); }, Colour::Hex("#fff06a"), lw);
}

void ArrowGlyph(cairo_t* cr, double cx, double cy, double s, double angle, double lw) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  Shaded(
      cr,
      [&](cairo_t* p) {
        Polygon(p, {-s / 2, -s * 0.16, s * 0.05, -s * 0.16, s * 0.05, -s * 0.4, s / 2, 0, s * 0.05, s * 0.4,
                    s * 0.05, s * 0.16, -s / 2, s * 0.16});
      },
      Colour::Hex("#ffd21f"), lw, 2);
  cairo_restore(cr);
}

// Laid out for a picture 200 texels high; a lower one shows it smaller, centred across.
void DrawTutorial(cairo_t* cr, const Frame& f) {
  const std::string kind = f.p.Str("kind");
  const double scale = f.h / 200.0;
  cairo_save(cr);
  cairo_translate(cr, f.w * (1 - scale) / 2, 0);
  cairo_scale(cr, scale, scale);
  const double w = f.w, h = 200, lw = Ink(64);
  const double pw = (w - 40) / 3, ph = h - 8;
  for (int i = 0; i < 3; ++i) Panel(cr, 4 + i * (pw + 16), 4, pw, ph, lw);
  const double ground = 4 + ph * 0.78;
  const double k = 1.35, b = 64;  // character scale and block size
  auto px = [&](int i) { return 4 + i * (pw + 16) + pw / 2; };
  Character::Pose stand;
  if (kind == "bumbreak") {
    // 1: stand on a block and press DOWN; 2: jump and drop; 3: the block cracks.
    BlockAt(cr, px(0) - b / 2, ground - b, b, lw, false);
    Character::Draw(cr, "plonk", stand, px(0), ground - b, k);
    Icons::KeyCap(cr, px(0) + 58, ground - 140, 64, 34, "DOWN", lw);
    Character::Pose up;
    up.lift = 4;
    up.backFootY = up.frontFootY = -8;
    up.squint = true;
    up.mouth = 3;
    up.handAY = up.handBY = -0.6;
    BlockAt(cr, px(1) - b / 2, ground - b, b, lw, false);
    Character::Draw(cr, "plonk", up, px(1), ground - b - 24, k);
    ArrowGlyph(cr, px(1) + 62, ground - 110, 40, kPi / 2, lw);
    Character::Pose slam = Character::Slam();
    Burst(cr, px(2), ground - b - 2, 30, lw * 0.8);
    BlockAt(cr, px(2) - b / 2, ground - b, b, lw, true);
    Character::Draw(cr, "plonk", slam, px(2), ground - b + 2, k);
  } else {
    // 1: walk up to a block; 2: press CTRL and kick; 3: the block cracks.
    BlockAt(cr, px(0) + 14, ground - b, b, lw, false);
    Character::Draw(cr, "plonk", stand, px(0) - 34, ground, k);
    Character::Pose kick;
    kick.frontFootX = 18;
    kick.frontFootY = -14;
    kick.lean = -0.1;
    kick.mouth = 1;
    kick.squint = true;
    BlockAt(cr, px(1) + 14, ground - b, b, lw, false);
    Burst(cr, px(1) + 12, ground - 20, 16, lw * 0.7);
    Character::Draw(cr, "plonk", kick, px(1) - 36, ground, k);
    Icons::KeyCap(cr, px(1) - 20, ground - 130, 64, 34, "CTRL", lw);
    BlockAt(cr, px(2) + 14, ground - b, b, lw, true);
    Character::Draw(cr, "plonk", stand, px(2) - 34, ground, k);
    Burst(cr, px(2) + 50, ground - b - 8, 16, lw * 0.7);
  }
  cairo_restore(cr);
}

// One star; the game repeats it across for the rating.
// The star sits low in its square: a level button's stars stand on its star tray, whose top
// is the bottom of the thumbnail's opening.
void DrawStar(cairo_t* cr, const Frame& f) {
  const double s = f.w;
  Glow(cr, s / 2, s * 0.6, s * 0.4, Colour::Hex("#fff3a0"), 0.35);
  Icons::Star(cr, s / 2, s * 0.67, s * 0.75, Ink(s) * 1.1);
}

// Half of a big cogwheel whose hub lies on the left edge (mirror=1: on the right edge).
void DrawPauseCog(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = Ink(96);
  if (f.p.Int("mirror", 0)) {
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
  }
  const double cx = 0, cy = h / 2, R = w * 0.86, teeth = 14;
  PathFn cog = [&](cairo_t* p) {
    RadialPath(p, cx, cy, 720, [&](int, double a) {
      double k = 0.5 + 0.5 * std::cos(a * teeth);
      return R + (k > 0.45 ? 1 : 0) * w * 0.1;
    });
  };
  Shaded(cr, cog, Colour::Hex("#8a6a3a"), lw, 8, false);
  Flat(
      cr, [&](cairo_t* p) { Circle(p, cx, cy, R * 0.82); }, Colour::Hex("#6b5230"), lw * 0.8);
  Flat(
      cr, [&](cairo_t* p) { Circle(p, cx, cy, R * 0.78); }, Colour::Hex("#a88450"), 0);
  for (int k = 0; k < 12; ++k) {
    double a = k * 2 * kPi / 12;
    Rivet(cr, cx + std::cos(a) * R * 0.72, cy + std::sin(a) * R * 0.72, 4);
  }
  Shaded(
      cr, [&](cairo_t* p) { Circle(p, cx, cy, R * 0.22); }, kIron, lw, 4, false);
}

// Pause items: round buttons with a picture, no words.
void DrawMenuButton(cairo_t* cr, const Frame& f) {
  const std::string kind = f.p.Str("kind");
  const double s = f.w, lw = Ink(s) * 0.9, c = s / 2;
  const Colour col = kind == "resume"    ? Colour::Hex("#4ab84a")
                     : kind == "restart" ? Colour::Hex("#f29a1f")
                                         : Colour::Hex("#e0453a");
  Shaded(
      cr, [&](cairo_t* p) { Circle(p, c, c, s * 0.46); }, Colour::Hex("#5b6472"), lw, 4, false);
  Shaded(
      cr, [&](cairo_t* p) { Circle(p, c, c, s * 0.36); }, col, lw, 4);
  if (kind == "resume") {
    Flat(
        cr,
        [&](cairo_t* p) {
          Polygon(p, {c - s * 0.1, c - s * 0.17, c + s * 0.18, c, c - s * 0.1, c + s * 0.17});
        },
        kWhite, lw * 0.8);
  } else if (kind == "restart") {
    OutlinedStroke(
        cr, [&](cairo_t* p) { cairo_arc(p, c, c, s * 0.17, -kPi * 0.35, kPi * 1.35); }, kWhite, s * 0.1,
        s * 0.1 + lw * 1.6);
    double a = -kPi * 0.35, ax = c + std::cos(a) * s * 0.17, ay = c + std::sin(a) * s * 0.17;
    Flat(
        cr,
        [&](cairo_t* p) {
          Polygon(p, {ax - s * 0.1, ay - s * 0.07, ax + s * 0.1, ay - s * 0.1, ax + s * 0.02, ay + s * 0.1});
        },
        kWhite, lw * 0.8);
  } else {
    // Both bars in ink first, then both in white, so that the cross has no seam.
    auto cross = [&](const Colour& colour, double width) {
      for (double a : {kPi / 4, -kPi / 4}) {
        Stroke(
            cr,
            [&](cairo_t* p) {
              cairo_move_to(p, c - std::cos(a) * s * 0.16, c - std::sin(a) * s * 0.16);
              cairo_line_to(p, c + std::cos(a) * s * 0.16, c + std::sin(a) * s * 0.16);
            },
            colour, width);
      }
    };
    cross(kInk, s * 0.1 + lw * 1.6);
    cross(kWhite, s * 0.1);
  }
}

// The window behind tutorial pages and menu pages: a narrow riveted frame round a dark pane,
// with a header plate along the top, wide enough for the longest heading and as high as the
// heading's letters, which stand 10 texels below the top edge. It is shown at 40% alpha, so the
// frame is kept bright.
void DrawWindow(cairo_t* cr, const Frame& f) {
  const double w = f.w, h = f.h, lw = 4, pane = 14;
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, 3, 3, w - 6, h - 6, 26); }, Colour::Hex("#8e98a6"), lw, 8, false);
  Flat(
      cr, [&](cairo_t* p) { RoundRect(p, pane, pane, w - 2 * pane, h - 2 * pane, 12); },
      Colour::Hex("#141820"), lw * 0.6);
  for (double x = 20; x < w - 10; x += (w - 40) / 8) {
    Rivet(cr, x, 9, 2.5);
    Rivet(cr, x, h - 9, 2.5);
  }
  for (double y = 20 + (h - 40) / 8; y < h - 30; y += (h - 40) / 8) {
    Rivet(cr, 9, y, 2.5);
    Rivet(cr, w - 9, y, 2.5);
  }
  Shaded(
      cr, [&](cairo_t* p) { RoundRect(p, w * 0.15, 4, w * 0.7, 34, 12); }, kBrass, 6 * 0.8, 4, false);
}

const ArtEntry kTimeHud("time_hud", DrawTimeHud);
const ArtEntry kScoreHud("score_hud", DrawScoreHud);
const ArtEntry kScaffoldBlank("scaffold_blank", DrawScaffoldBlank);
const ArtEntry kTarget("helper_target", DrawHelperTarget);
const ArtEntry kArrow("helper_arrow", DrawHelperArrow);
const ArtEntry kTutorial("tutorial", DrawTutorial);
const ArtEntry kStar("star", DrawStar);
const ArtEntry kPause("pause_cog", DrawPauseCog);
const ArtEntry kButton("menu_button", DrawMenuButton);
const ArtEntry kWindow("window", DrawWindow);

}  // namespace
}  // namespace Assets
