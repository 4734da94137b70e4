// Particle textures (PD_PARTICLES): drawn white so that the emitters can tint them.
#include <cmath>

#include "assets/generator/Art.h"
#include "assets/generator/art/Cartoon.h"

namespace Assets {
namespace {

using namespace Cartoon;

// Picks a shape by the entry's kind and paints it into the frame in white or pale grey; an unknown
// kind matches no branch and draws nothing. Positions and radii are fractions of the frame width,
// which also serves for the height, so the frames should be square.
void DrawParticle(cairo_t* cr, const Frame& f) {
  const std::string kind = f.p.Str("kind");
  const double s = f.w, c = s / 2;
  if (kind == "puff") {
    // A soft cloud with a light rim of grey so it reads on pale backgrounds too.
    const double parts[5][3] = {
        {0.5, 0.56, 0.3}, {0.32, 0.56, 0.2}, {0.68, 0.58, 0.21}, {0.44, 0.38, 0.2}, {0.6, 0.4, 0.18}};
    for (const auto& p : parts) {
      // The gradient ends at the same radius as the circle filled with it, so the alpha reaches 0
      // right at the edge and no rim shows. At s = 64 the first lobe has radius 0.3 * 64 * 1.25 =
      // 24.
      cairo_pattern_t* g =
          cairo_pattern_create_radial(p[0] * s, p[1] * s, 0, p[0] * s, p[1] * s, p[2] * s * 1.25);
      cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
      cairo_pattern_add_color_stop_rgba(g, 0.7, 0.92, 0.92, 0.92, 0.6);
      cairo_pattern_add_color_stop_rgba(g, 1, 0.8, 0.8, 0.8, 0);
      cairo_set_source(cr, g);
      Circle(cr, p[0] * s, p[1] * s, p[2] * s * 1.25);
      cairo_fill(cr);
      // The context holds its own reference to its source, so ours must be dropped once per lobe.
      cairo_pattern_destroy(g);
    }
  } else if (kind == "spark") {
    Glow(cr, c, c, s * 0.5, kWhite, 0.6);
    Flat(
        cr, [&](cairo_t* p) { StarPath(p, c, c, s * 0.48, s * 0.08, 4); }, kWhite, 0);
  } else if (kind == "star") {
    Flat(
        cr, [&](cairo_t* p) { StarPath(p, c, c, s * 0.46, s * 0.2, 5); }, Colour::Hex("#fafafa"), 0);
    Stroke(
        cr, [&](cairo_t* p) { StarPath(p, c, c, s * 0.46, s * 0.2, 5); }, Colour::Hex("#b8b8b8"), s / 16);
  } else if (kind == "dot") {
    Glow(cr, c, c, s * 0.5, kWhite, 1);
  } else if (kind == "ring") {
    Stroke(
        cr, [&](cairo_t* p) { Circle(p, c, c, s * 0.36); }, kWhite, s * 0.1);
  }
}

const ArtEntry kParticle("particle", DrawParticle);

}  // namespace
}  // namespace Assets
