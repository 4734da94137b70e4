#pragma once

#include <cairo.h>

#include "assets/generator/Colour.h"

// The pictures that name a block or pickup: shared by the blocks, the pickups, the HUD and the
// tutorial graphics so that one thing always looks the same. s is the icon's size in texels.
namespace Assets::Icons {

void Star(cairo_t* cr, double cx, double cy, double s, double lw, double turn = 0);
// Pointing right (angle 0); flame is the flicker phase 0..1.
void Rocket(cairo_t* cr, double cx, double cy, double s, double lw, double angle, double flame);
void Bomb(cairo_t* cr, double cx, double cy, double s, double lw, double spark);
void Helmet(cairo_t* cr, double cx, double cy, double s, double lw, bool lit, bool cracked);
void Parabomb(cairo_t* cr, double cx, double cy, double s, double lw, double sway);
void Boot(cairo_t* cr, double cx, double cy, double s, double lw);
void Scaffold(cairo_t* cr, double x, double y, double w, double h, double lw, const Colour& c);
void Gas(cairo_t* cr, double cx, double cy, double s, double lw, double phase);
void Lightning(cairo_t* cr, double cx, double cy, double s, double lw, const Colour& c);
void Gem(cairo_t* cr, double cx, double cy, double s, double lw, const Colour& c);
// A big digit or short word with an ink outline.
void Digit(cairo_t* cr, const char* text, double cx, double cy, double size, double lw, const Colour& fill);
// A keyboard key cap with its label.
void KeyCap(cairo_t* cr, double cx, double cy, double w, double h, const char* label, double lw);

}  // namespace Assets::Icons
