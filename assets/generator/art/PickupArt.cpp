// Pickups and weapons: PD_PICKUPS_ANIMATED.
#include <cmath>
#include <string>

#include "assets/generator/Art.h"
#include "assets/generator/art/Cartoon.h"
#include "assets/generator/art/Icons.h"

namespace Assets {
namespace {

using namespace Cartoon;

// pickup kind=fart|scaffold|star|rocket|bomb|parabomb|kick n=5: the icon bobs in a glow and
// a twinkle circles it, one loop over the strip.
void DrawPickup(cairo_t* cr, const Frame& f) {
  const std::string kind = f.p.Str("kind");
  const double s = f.w, lw = std::max(1.4, s / 20);
  const double c = f.Cycle();
  // Cairo's y axis runs down, so a positive bob lowers the icon: at s = 64 and c = 0.25 it sits
  // 3.2 below the centre. The sine returns to its start after a whole cycle, which lets the strip
  // loop without a jump.
  const double bob = std::sin(c * 2 * kPi) * s * 0.05;
  const double cx = s / 2, cy = s / 2 + bob;
  // Centred on s / 2 rather than cy, so the glow stays still while the icon moves; its last
  // argument swings between 0.4 and 0.7.
  Glow(cr, s / 2, s / 2, s * 0.5, f.p.Col("glow", "#fff6b0"), 0.55 + 0.15 * std::sin(c * 2 * kPi));
  const double is = s * 0.84;
  if (kind == "fart") {
    Icons::Gas(cr, cx, cy + s * 0.04, is, lw, c);
  } else if (kind == "scaffold") {
    // Scaffold takes a corner and a size, unlike the other icons; 0.38 is half of 0.76, which
    // centres it on cx, cy.
    Icons::Scaffold(cr, cx - is * 0.38, cy - is * 0.38, is * 0.76, is * 0.76, lw * 0.7,
                    Colour::Hex("#ffd23a"));
    std::string n = f.p.Str("n", "5");
    Icons::Digit(cr, n.c_str(), cx + s * 0.2, cy + s * 0.2, s * 0.42, lw * 0.6, kWhite);
  } else if (kind == "star") {
    Icons::Star(cr, cx, cy, is, lw, std::sin(c * 2 * kPi) * 0.2);
  } else if (kind == "rocket") {
    // A negative angle turns anticlockwise on screen, so the nose points up and to the right.
    Icons::Rocket(cr, cx, cy, is * 1.05, lw * 0.8, -kPi / 4, c);
  } else if (kind == "bomb") {
    Icons::Bomb(cr, cx - s * 0.04, cy + s * 0.04, is, lw, c);
  } else if (kind == "parabomb") {
    Icons::Parabomb(cr, cx, cy, is, lw * 0.8, std::sin(c * 2 * kPi) * 0.15);
  } else if (kind == "kick") {
    Icons::Boot(cr, cx + s * 0.04, cy, is * 0.9, lw);
  }
  // Twinkle.
  double a = c * 2 * kPi;
  // The orbit keeps to the frame's centre and ignores the bob. Its reach is 0.36 + 0.09 = 0.45 of
  // s, inside the half width of 0.5.
  double tx = s / 2 + std::cos(a) * s * 0.36, ty = s / 2 + std::sin(a) * s * 0.36;
  Flat(
      cr, [&](cairo_t* p) { StarPath(p, tx, ty, s * 0.09, s * 0.03, 4); }, kWhite, 0);
}

// The helmet: frame 1 whole with its beacon lit, frame 0 the last helmet, cracked and dark.
void DrawHelmetPickup(cairo_t* cr, const Frame& f) {
  const double lw = std::max(1.5, f.h / 16);
  bool whole = f.index == 1;
  Icons::Helmet(cr, f.w / 2, f.h * 0.48, f.h * 1.4, lw, whole, !whole);
}

// Projectiles, drawn facing right.
void DrawWeapon(cairo_t* cr, const Frame& f) {
  const std::string kind = f.p.Str("kind");
  const double s = f.w, lw = std::max(1.4, s / 20);
  const double c = f.Cycle();
  if (kind == "rocket") {
    Icons::Rocket(cr, s / 2 + s * 0.04, s / 2, s * 0.98, lw, 0, c);
  } else if (kind == "bomb") {
    cairo_save(cr);
    // Moving the origin to the centre before rotating makes the bomb spin about the middle of the
    // frame instead of its corner.
    cairo_translate(cr, s / 2, s / 2);
    cairo_rotate(cr, c * 2 * kPi);
    Icons::Bomb(cr, 0, -s * 0.04, s * 0.85, lw, c);
    cairo_restore(cr);
  } else if (kind == "parabomb") {
    Icons::Parabomb(cr, s / 2, s / 2, s * 0.95, lw * 0.9, std::sin(c * 2 * kPi) * 0.18);
  }
}

// Flying debris: a few tumbling chips of plate.
void DrawDebris(cairo_t* cr, const Frame& f) {
  const double s = f.w;
  cairo_translate(cr, s / 2, s / 2);
  cairo_rotate(cr, f.Cycle() * 2 * kPi);
  Shaded(
      cr,
      [&](cairo_t* p) {
        // Corners are measured from the centre. The farthest, (-0.38, -0.2), lies about 0.43 of s
        // away, so the shape fits the frame at every angle.
        Polygon(p, {-s * 0.38, -s * 0.2, s * 0.1, -s * 0.38, s * 0.36, s * 0.05, -s * 0.05, s * 0.36});
      },
      Colour::Hex("#a8784a"), std::max(1.2, s / 12), s * 0.08, false);
  Rivet(cr, 0, 0, s * 0.07);
}

const ArtEntry kPickup("pickup", DrawPickup);
const ArtEntry kHelmet("helmet_pickup", DrawHelmetPickup);
const ArtEntry kWeapon("weapon", DrawWeapon);
const ArtEntry kDebris("debris", DrawDebris);

}  // namespace
}  // namespace Assets
