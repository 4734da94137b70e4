#pragma once

#include <cairo.h>

#include <string>

// The eight characters: one drawing, told apart by body shape, headgear and colour.
namespace Assets::Character {

struct Pose {
  double sx = 1, sy = 1;  // body squash and stretch
  double lean = 0;        // radians, positive leans forward (to +x)
  double lift = 0;        // body raised above the feet, texels
  double backFootX = -7, backFootY = 0, frontFootX = 7, frontFootY = 0;  // foot offsets
  double eyes = 1;                                                       // 1 open, 0 shut
  int mouth = 0;       // 0 smile, 1 grin, 2 open 'o', -1 frown, 3 squeezed
  bool front = false;  // facing the viewer instead of to the right
  bool hands = true;
  double handAX = -1.05, handAY = 0.35, handBX = 1.05, handBY = 0.35;  // body radii
  bool tear = false;
  bool squint = false;  // > < eyes
  double gaze = 0;      // pupils: -1 down-left .. 1 up-right
};

// Draws the character named who (plonk, onkie, kety, dob, dab, tumo, roka, wix) standing
// with its feet on y = ground, centred on x, at the given scale (1 = a 64-texel frame).
void Draw(cairo_t* cr, const std::string& who, const Pose& pose, double x, double ground, double scale);

// The end of the bum-break: landed bottom first, squashed flat, feet up and eyes squeezed.
Pose Slam();

}  // namespace Assets::Character
