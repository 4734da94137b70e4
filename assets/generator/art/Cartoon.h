#pragma once

#include <cairo.h>

#include <functional>

#include "assets/generator/Colour.h"

// The shared look of the game: bold dark outlines, saturated flat colours with one shade tone
// and a glint, riveted metal. Every drawer builds on these.
namespace Assets::Cartoon {

using PathFn = std::function<void(cairo_t*)>;

inline const Colour kInk = Colour::Hex("#211a29");
inline const Colour kSteel = Colour::Hex("#8e98a6");
inline const Colour kIron = Colour::Hex("#5b6472");
inline const Colour kBrass = Colour::Hex("#d9a331");
inline const Colour kRust = Colour::Hex("#b5562b");
inline const Colour kFire = Colour::Hex("#ff8a1f");
inline const Colour kWhite = Colour::Hex("#ffffff");

constexpr double kPi = 3.14159265358979323846;

void Set(cairo_t* cr, const Colour& c);
void Set(cairo_t* cr, const Colour& c, double alpha);
// Outline width for a picture of the given size (about 3 texels at 64).
double Ink(double size);

// Paths (no fill, no stroke).
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Circle(cairo_t* cr, double cx, double cy, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);
void Polygon(cairo_t* cr, std::initializer_list<double> xy);
// A closed outline round (cx, cy) through n + 1 points at angles i * 2 pi / n, the radius given
// by the point's index and angle (cogs, spiky bodies, fire).
void RadialPath(cairo_t* cr, double cx, double cy, int n, const std::function<double(int, double)>& radius);

// Fills a shape with a flat colour, a darker crescent towards the bottom right and an
// optional glint, then strokes it in ink. depth is the crescent's width in texels.
void Shaded(cairo_t* cr, const PathFn& path, const Colour& base, double lineWidth, double depth = 3,
            bool glint = true);
// Flat fill and ink outline.
void Flat(cairo_t* cr, const PathFn& path, const Colour& fill, double lineWidth);
void Stroke(cairo_t* cr, const PathFn& path, const Colour& colour, double lineWidth);
// A coloured line on a wider ink line, which shows as its outline.
void OutlinedStroke(cairo_t* cr, const PathFn& path, const Colour& colour, double lineWidth, double inkWidth);
// A shape with holes (even-odd rule): flat colour over a darker copy shifted by (dx, dy) towards
// the bottom right, which shows as a shaded edge, and an ink outline.
void ShadedWithHoles(cairo_t* cr, const PathFn& path, const Colour& base, double lineWidth, double dx,
                     double dy);
// A rivet: small shaded dot.
void Rivet(cairo_t* cr, double x, double y, double r);
// A rivet at each corner of the rectangle from (x0, y0) to (x1, y1).
void CornerRivets(cairo_t* cr, double x0, double y0, double x1, double y1, double r);
// A riveted metal plate filling (x, y, w, h): the base of every block.
void Plate(cairo_t* cr, double x, double y, double w, double h, const Colour& base, double lineWidth,
           bool rivets = true);
// Calls draw nine times, shifted by -1, 0 and +1 texture widths and heights: shapes drawn so
// wrap round the edges of a texture that tiles on both axes.
void Wrapped(cairo_t* cr, double w, double h, const std::function<void()>& draw);
// A soft round glow (radial gradient to transparent).
void Glow(cairo_t* cr, double cx, double cy, double r, const Colour& c, double alpha);
// A puff of smoke or steam: overlapping shaded circles.
void Puff(cairo_t* cr, double cx, double cy, double r, const Colour& base, double lineWidth, unsigned seed,
          double alpha = 1);

}  // namespace Assets::Cartoon
