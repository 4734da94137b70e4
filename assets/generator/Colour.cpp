/*
 * Parses hex colour text into components from 0 to 1 and blends colours linearly, alpha included.
 */
#include "assets/generator/Colour.h"

#include <cstdlib>

namespace Assets {

Colour Colour::Hex(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return Colour{};
  // All digits are checked first, since strtol would stop at a bad one without an error.
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return Colour{};
  }
  // "#ff8000" gives 255/255 = 1, 128/255 = 0.502 and 0.
  auto byte = [&](size_t at) { return std::strtol(text.substr(at, 2).c_str(), nullptr, 16) / 255.0; };
  Colour c{byte(1), byte(3), byte(5), 1.0};
  if (text.size() == 9) c.a = byte(7);
  return c;
}

Colour Colour::Mix(const Colour& o, double t) const {
  return Colour{r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

}  // namespace Assets
