#pragma once

#include <string>
#include <vector>

#include "engine/core/ScriptTable.h"
#include "engine/render/Color.h"

namespace Ostrel {

class ColorSprite;
class SpriteBase;
class TextSprite;
class TextureSprite;

// The description table of one scripted object, read and checked. Read fails (false, with the
// reason logged under `owner`) on a table that is missing, a colour that is not 8 hex digits or a
// number that is not finite; a missing Type or Font is left to the caller.
struct ObjectTable {
  std::string name;
  std::string type;
  float x = 0, y = 0, z = 0;
  float width = 1, height = 1;
  float rotation = 0;
  float scaleX = 1, scaleY = 1;
  std::vector<Color> colors;
  std::wstring texture;
  std::wstring spriteId;
  bool useTextureSize = false;
  float tilingX = 1, tilingY = 1;
  bool flip = false;
  std::wstring text;
  std::wstring font;
  float textScale = 1;
  float scrollingSpeed = 1;
  std::string scrollingDir;
  std::wstring particleScript;

  bool Read(const std::string& tableName, bool withSpriteKeys, const char* owner);

  // The colour rules: one colour or a top-to-bottom gradient for a text; the corners of a
  // component image; the corners of a sprite (nothing for more than four colours).
  void ApplyTextColors(TextSprite& sprite) const;
  void ApplyComponentCorners(ColorSprite& sprite) const;
  void ApplySpriteCorners(ColorSprite& sprite) const;
  void ApplyTexture(TextureSprite& sprite) const;
  void ApplyText(TextSprite& sprite) const;
  // Position, then size when `sized`, then rotation and scale.
  void ApplyPlacement(SpriteBase& sprite, bool sized) const;
};

}  // namespace Ostrel
