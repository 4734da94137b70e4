#pragma once

#include <string>

// A PARALLAX line: the layer's sheet, its direction word and its speed (a whole number).
struct LevelParallax {
  std::wstring sprite;
  std::wstring direction;  // "up", "down", "left" or "right"
  float speed = 0.0f;
};
