#pragma once

#include <cairo.h>

#include <string>

namespace Assets::Lettering {

// Adds the outline of a short Latin-1/ASCII text in the bold sans face to the current path,
// centred on (cx, cy) at the given pixel size. Thread-safe (each call opens its own face).
void TextPath(cairo_t* cr, const std::string& text, double size, double cx, double cy);

}  // namespace Assets::Lettering
