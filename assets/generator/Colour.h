#pragma once

#include <string>

namespace Assets {

struct Colour {
  double r = 1, g = 1, b = 1, a = 1;

  // "#rrggbb" or "#rrggbbaa"; anything else gives opaque white.
  static Colour Hex(const std::string& text);
  Colour Mix(const Colour& other, double t) const;
  Colour Lighter(double t) const { return Mix(Colour{1, 1, 1, a}, t); }
  Colour Darker(double t) const { return Mix(Colour{0, 0, 0, a}, t); }
  Colour WithAlpha(double alpha) const { return Colour{r, g, b, alpha}; }
};

}  // namespace Assets
