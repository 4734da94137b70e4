/*
 * Turns one global Lua table into typed fields and copies them onto sprites and components. Read
 * lists the expected keys, has ScriptManager fill them, checks numbers and colours and stores the
 * result. The Apply methods only read the stored fields, so Read must have returned true first.
 * Callers set content and colours, hand the object to its manager and place it last.
 */
#include "engine/scripted/ObjectTable.h"

#include <cmath>
#include <cwctype>

#include "engine/render/ColorSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/script/ScriptManager.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {

namespace {

// Takes exactly eight ASCII hex digits. iswxdigit depends on the locale, so the 0x7F test keeps
// out other wide characters a locale might accept. " 00FF00FF" has nine characters and is refused.
bool IsHexColor(const std::wstring& piece) {
  if (piece.size() != 8) return false;
  for (wchar_t c : piece)
    if (!std::iswxdigit(static_cast<wint_t>(c)) || c > 0x7F) return false;
  return true;
}

}  // namespace

// Keys the table lacks are dropped by ReadTable, and the defaults given to the getters below stand
// in for them. A missing table or a non-finite number leaves the fields untouched, but a bad
// colour is found after the others are written, so do not use the object after false.
bool ObjectTable::Read(const std::string& tableName, bool withSpriteKeys, const char* owner) {
  ScriptTable table;
  // The expected keys, in the order the table documents them.
  table.emplace_back(ScriptProperty::kString, "Name");
  table.emplace_back(ScriptProperty::kString, "Type");
  for (const char* key : {"X", "Y", "Z", "Width", "Height", "Rotation", "ScaleX", "ScaleY"})
    table.emplace_back(ScriptProperty::kNumber, key);
  table.emplace_back(ScriptProperty::kString, "Color");
  table.emplace_back(ScriptProperty::kString, "Texture");
  table.emplace_back(ScriptProperty::kString, "SpriteID");
  table.emplace_back(ScriptProperty::kBoolean, "UseTextureSize");
  table.emplace_back(ScriptProperty::kNumber, "TilingX");
  table.emplace_back(ScriptProperty::kNumber, "TilingY");
  table.emplace_back(ScriptProperty::kBoolean, "Flip");
  table.emplace_back(ScriptProperty::kString, "Text");
  table.emplace_back(ScriptProperty::kString, "Font");
  table.emplace_back(ScriptProperty::kNumber, "TextScale");
  if (withSpriteKeys) {
    table.emplace_back(ScriptProperty::kNumber, "ScrollingSpeed");
    table.emplace_back(ScriptProperty::kString, "ScrollingDir");
    table.emplace_back(ScriptProperty::kString, "ParticleScript");
  }
  if (!ScriptManager::GetInstance()->ReadTable(tableName, table)) return false;

  for (const ScriptProperty& property : table) {
    // Lua arithmetic can yield infinity, as X = 1/0 does; it is stopped here, before any field is
    // stored.
    if (property.type == ScriptProperty::kNumber && !std::isfinite(property.number)) {
      Log(1, "%s: Unable to create object '%s' because '%s' is not a finite number.", owner,
          tableName.c_str(), property.key.c_str());
      return false;
    }
  }

  name = table.GetString("Name", "");
  type = table.GetString("Type", "");
  x = static_cast<float>(table.GetNumber("X", 0));
  y = static_cast<float>(table.GetNumber("Y", 0));
  z = static_cast<float>(table.GetNumber("Z", 0));
  width = static_cast<float>(table.GetNumber("Width", 1));
  height = static_cast<float>(table.GetNumber("Height", 1));
  rotation = static_cast<float>(table.GetNumber("Rotation", 0));
  scaleX = static_cast<float>(table.GetNumber("ScaleX", 1));
  scaleY = static_cast<float>(table.GetNumber("ScaleY", 1));
  texture = ToWide(table.GetString("Texture", ""));
  spriteId = ToWide(table.GetString("SpriteID", ""));
  useTextureSize = table.GetBool("UseTextureSize", false);
  tilingX = static_cast<float>(table.GetNumber("TilingX", 1));
  tilingY = static_cast<float>(table.GetNumber("TilingY", 1));
  flip = table.GetBool("Flip", false);
  text = ToWide(table.GetString("Text", ""));
  font = ToWide(table.GetString("Font", ""));
  textScale = static_cast<float>(table.GetNumber("TextScale", 1));
  scrollingSpeed = static_cast<float>(table.GetNumber("ScrollingSpeed", 1));
  scrollingDir = table.GetString("ScrollingDir", "");
  particleScript = ToWide(table.GetString("ParticleScript", ""));

  // A second Read on the same object must replace the colours, not append to them.
  colors.clear();
  for (const std::wstring& piece : Split(ToWide(table.GetString("Color", "")), L",")) {
    if (!IsHexColor(piece)) {
      Log(1, "%s: Unable to create object '%s' because colour '%s' is not 8 hexadecimal digits.", owner,
          tableName.c_str(), table.GetString("Color", "").c_str());
      return false;
    }
    Color color;
    color.SetHex(piece);
    colors.push_back(color);
  }
  return true;
}

// No colour leaves the sprite as it is; a third and later ones are ignored.
void ObjectTable::ApplyTextColors(TextSprite& sprite) const {
  if (colors.size() == 1) sprite.SetColor(colors[0]);
  if (colors.size() >= 2) sprite.SetGradient(colors[0], colors[1]);
}

// Two or more colours go clockwise from the top left, one per corner, and corners without one are
// not touched. Two colours therefore reach only the top corners, unlike in ApplySpriteCorners.
void ObjectTable::ApplyComponentCorners(ColorSprite& sprite) const {
  size_t n = colors.size();
  if (n == 1) {
    sprite.SetColor(colors[0]);
    return;
  }
  if (n >= 2) {
    sprite.SetTopLeftColor(colors[0]);
    sprite.SetTopRightColor(colors[1]);
  }
  if (n >= 3) sprite.SetBottomRightColor(colors[2]);
  if (n >= 4) sprite.SetBottomLeftColor(colors[3]);
}

// Two colours make a top and a bottom row here. With three, the first fills both top corners, the
// second goes bottom right and the third bottom left.
void ObjectTable::ApplySpriteCorners(ColorSprite& sprite) const {
  switch (colors.size()) {
    case 1:
      sprite.SetColor(colors[0]);
      break;
    case 2:
      sprite.SetTopLeftColor(colors[0]);
      sprite.SetTopRightColor(colors[0]);
      sprite.SetBottomRightColor(colors[1]);
      sprite.SetBottomLeftColor(colors[1]);
      break;
    case 3:
      sprite.SetTopLeftColor(colors[0]);
      sprite.SetTopRightColor(colors[0]);
      sprite.SetBottomRightColor(colors[1]);
      sprite.SetBottomLeftColor(colors[2]);
      break;
    case 4:
      sprite.SetTopLeftColor(colors[0]);
      sprite.SetTopRightColor(colors[1]);
      sprite.SetBottomRightColor(colors[2]);
      sprite.SetBottomLeftColor(colors[3]);
      break;
    default:
      break;
  }
}

// useTextureSize goes to SetSprite here, and callers pass its negation to ApplyPlacement, so that
// Width and Height do not replace the texture's size.
void ObjectTable::ApplyTexture(TextureSprite& sprite) const {
  TextureParams params;
  params.mipmaps = false;
  params.filter = 1;
  sprite.SetSprite(texture, spriteId, params, useTextureSize);
  sprite.SetTiling(tilingX, tilingY);
  sprite.SetFlip(flip);
}

void ObjectTable::ApplyText(TextSprite& sprite) const {
  sprite.SetFont(font);
  sprite.SetText(text);
  sprite.SetTextScale(textScale);
}

void ObjectTable::ApplyPlacement(SpriteBase& sprite, bool sized) const {
  sprite.x = x;
  sprite.y = y;
  sprite.z = z;
  if (sized) sprite.SetSize(width, height);
  sprite.rotation = rotation;
  sprite.scaleX = scaleX;
  sprite.scaleY = scaleY;
}

}  // namespace Ostrel
