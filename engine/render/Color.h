#pragma once

#include <string>

namespace Ostrel {

// Four floats from 0 to 1; opaque white unless said otherwise. Laid out as four packed floats,
// so an array of colours serves as a GL colour array.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }

  // Reads exactly 8 characters as one hexadecimal number RRGGBBAA (reading stops at the first
  // character that is no hex digit), each byte divided by 255. A text of another length, or one
  // that starts with no hex digit, leaves the colour unchanged.
  void SetHex(const std::string& text);
  void SetHex(const std::wstring& text);
};

static_assert(sizeof(Color) == 4 * sizeof(float), "a colour must be four packed floats");

}  // namespace Ostrel
