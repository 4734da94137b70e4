#pragma once

#include <string>
#include <vector>

#include "assets/generator/Params.h"

namespace Assets {

// A bitmap font to make from a vector font file: white glyphs with a dark outline.
struct FontSpec {
  std::string name;
  std::string source;
  Params params;  // file, size (pixels per em), outline, pad, shade, width, chars
};

std::vector<FontSpec> ReadFonts(const std::string& path);

// Writes textures/<name>.tga and fonts/<name>.dat into the data folder.
void BuildFont(const FontSpec& font, const std::string& dataDir);

}  // namespace Assets
