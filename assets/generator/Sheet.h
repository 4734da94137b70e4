#pragma once

#include <string>
#include <vector>

#include "assets/generator/Params.h"

namespace Assets {

// One sprite of a sheet: a single picture or an animation strip.
struct SpriteSpec {
  std::string name;
  bool anim = false;
  int w = 0, h = 0;
  int frames = 1;
  int delay = 100;   // ms per frame
  std::string next;  // animation that follows; the sprite's own name when not given
  std::string drawer;
  Params params;
  // Placed by the packer, in texels from the top-left.
  int x = 0, y = 0;
  int spacing = 0;
};

// A texture with its sprites; a whole texture has no sprite list and no .sdt file.
struct SheetSpec {
  std::string name;
  std::string source;  // file it came from, for messages
  bool whole = false;
  int width = 0, height = 0;  // fixed size; 0 = chosen by the packer
  int gap = 2;                // transparent texels between frames and around the edge
  std::string drawer;         // whole textures only
  Params params;
  std::vector<SpriteSpec> sprites;
};

// Reads every sheet of a .sheet source file (see assets/README.md for the format).
// Throws std::runtime_error with the file and line on a bad line.
std::vector<SheetSpec> ReadSheets(const std::string& path);

// Places the sprites of a sheet (one shelf row per strip, in source order) and chooses the
// texture size when the sheet does not fix it.
void PackSheet(SheetSpec& sheet);

// The .sdt text: one line per sprite, LF line ends.
std::string SpriteDefinitionText(const SheetSpec& sheet);

}  // namespace Assets
