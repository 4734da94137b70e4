#pragma once

#include <string>
#include <vector>

namespace Assets {

// What the level thumbnails need of a level source: its tiles, texture set, background and
// parallax layers, in file order.
struct LevelFile {
  struct Block {
    int column = 0, row = 0;
    std::string sprite;
  };
  struct Layer {
    std::string sprite, direction;
    int speed = 0;
  };
  std::vector<Block> blocks;
  std::vector<Layer> parallax;
  std::string background;
  std::string texture;  // empty: the default texture set

  // Reads the level text format the way the game does: lines split at spaces (runs give no
  // empty words), keywords matched whole and case-sensitively, short lines and unknown
  // keywords skipped, extra words ignored, integers read from their leading digits.
  static LevelFile Parse(const std::string& text);
};

// Throws std::runtime_error when a level source would not read the same on every system:
// a carriage return (level files use LF line ends) or a line longer than 254 characters.
void CheckLevelSource(const std::string& path, const std::string& text);

}  // namespace Assets
