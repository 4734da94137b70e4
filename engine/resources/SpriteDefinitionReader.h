#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SpriteDef.h"

namespace Ostrel {

// Reads a sprite-definition file (.sdt): one definition a line, tokens split at spaces.
//   ANIM <name> <delay> <frames> <x> <y> <width> <height> <spacing> <next>   an animation strip
//   <name> <x> <y> <width> <height>                                          a single picture
// Other lines are skipped. Empty when the file cannot be opened.
std::vector<SpriteDef> LoadSpriteDefinitions(const std::wstring& path);
// The same on the file's bytes (one byte a character).
std::vector<SpriteDef> ParseSpriteDefinitions(std::string_view text);

// A frame count as stored in a definition: the low 16 bits, and never negative.
int16_t ToFrameCount(int32_t value);

}  // namespace Ostrel
