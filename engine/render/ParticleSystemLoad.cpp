// Reading a particle definition into an emitter.
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>

#include "engine/core/ScriptTable.h"
#include "engine/render/ParticleEffectRandomColor.h"
#include "engine/render/ParticleEffectResize.h"
#include "engine/render/ParticleEffectRotate.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteManager.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureRecord.h"
#include "engine/resources/ResourceManager.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {
namespace {

// A number of the definition cut to an integer; out-of-range values are clamped, NaN gives 0.
int32_t Truncate(double value) {
  // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  // Cuts toward zero: 3.9 gives 3 and -3.9 gives -3, while 1e12 was already clamped to 2147483647
  // above.
  return static_cast<int32_t>(value);
}

float Number(const ScriptTable& def, const char* key, double fallback) {
  return static_cast<float>(def.GetNumber(key, fallback));
}

// The prefix "Position" reads PositionX, PositionY and PositionZ; a missing component is 0 without
// affecting the other two.
Vector3 Triple(const ScriptTable& def, const std::string& prefix) {
  return {Number(def, (prefix + "X").c_str(), 0.0), Number(def, (prefix + "Y").c_str(), 0.0),
          Number(def, (prefix + "Z").c_str(), 0.0)};
}

std::vector<std::wstring> Pieces(const ScriptTable& def, const char* key) {
  return Split(ToWide(def.GetString(key, "")), L",");
}

// min, max and speed from the first three pieces (leading blanks, sign, digits, point and
// exponent, like wcstod; no number gives 0); all three 0 with fewer than three pieces.
void ReadTriple(const std::vector<std::wstring>& pieces, float& min, float& max, float& speed) {
  // "0.5,2,0.01" gives 0.5, 2 and 0.01, while "1,2" leaves all three at 0. Pieces after the third
  // are ignored.
  min = max = speed = 0.0f;
  if (pieces.size() < 3) return;
  min = static_cast<float>(std::wcstod(pieces[0].c_str(), nullptr));
  max = static_cast<float>(std::wcstod(pieces[1].c_str(), nullptr));
  speed = static_cast<float>(std::wcstod(pieces[2].c_str(), nullptr));
}

}  // namespace

void ParticleSystem::Load(const std::wstring& name) {
  Configure(ResourceManager::GetInstance()->GetParticleDef(name));
}

// The texture comes first because the frame below needs its size or its record, and the effects'
// parameters are split before the loop that uses them.
void ParticleSystem::Configure(const ScriptTable& def) {
  const std::wstring textureName = ToWide(def.GetString("Texture", ""));
  // A second load would otherwise keep the first texture's reference for ever.
  TextureManager::ReleaseTexture(texture_);
  // Cleared at once, so a definition without a texture leaves no pointer to the released record,
  // and Render then does nothing.
  texture_ = nullptr;
  if (!textureName.empty()) {
    TextureParams params;
    params.mipmaps = false;
    params.filter = 1;
    // No receiver is given: Draw reads the record's GL name and size afresh on each call, so the
    // emitter needs no notice of the upload.
    texture_ = TextureManager::GetInstance()->RequestTexture(textureName, params, nullptr);
  }

  const std::wstring spriteId = ToWide(def.GetString("SpriteId", ""));
  // Without a sprite id the frame is the whole texture, or 1 x 1 when there is no texture.
  if (spriteId.empty()) {
    frameDef = SpriteDef();
    frameDef.width = texture_ ? texture_->width : 1;
    frameDef.height = texture_ ? texture_->height : 1;
  } else {
    frameDef = SpriteManager::GetInstance()->GetSprite(texture_, spriteId, textureName);
  }
  frameDef.texture = texture_;
  frame = Truncate(def.GetNumber("Frame", 0.0));
  // Frames lie side by side to the right of the first: x 32, width 16 and Frame 3 give x 80. The
  // row stays the same.
  frameDef.x += frameDef.width * frame;

  width = Number(def, "Width", 10.0);
  height = Number(def, "Height", 10.0);
  maxParticles = Truncate(def.GetNumber("MaxParticles", 10.0));
  generationRate = savedRate = Truncate(def.GetNumber("GenerationRate", 1.0));
  // The timer starts full, so the first update emits without waiting for a period to pass.
  generationFrequency = generationTimer = def.GetNumber("GenerationFrequency", 0.0);
  lifeSpan = Number(def, "LifeSpan", 500.0);
  position = Triple(def, "Position");
  velocity = Triple(def, "Velocity");
  minSpread = Triple(def, "MinSpread");
  maxSpread = Triple(def, "MaxSpread");
  minDeviation = Triple(def, "MinDeviation");
  maxDeviation = Triple(def, "MaxDeviation");
  acceleration = Triple(def, "Acceleration");
  looping = def.GetBool("Looping", true);

  color = Color();
  color.SetHex(def.GetString("ColorHex", "FFFFFFFF"));

  const std::vector<std::wstring> colorPieces = Pieces(def, "RandomColorEffectParams");
  const std::vector<std::wstring> resizePieces = Pieces(def, "ResizeEffectParams");
  const std::vector<std::wstring> rotatePieces = Pieces(def, "RotateEffectParams");
  // This list decides which effects exist; parameters for an effect it doesn't name are unused,
  // and unknown names are skipped. Its order is the order in which the effects are later called,
  // and a name given twice adds two effects.
  for (const std::wstring& effect : Pieces(def, "Effects")) {
    // Left unset here because ReadTriple writes all three, even when there are too few pieces.
    float min, max, speed;
    if (effect == L"RandomColor") {
      std::vector<Color> colors;
      for (const std::wstring& piece : colorPieces) {
        Color c;
        c.SetHex(piece);
        colors.push_back(c);
      }
      AddEffect(std::make_unique<ParticleEffectRandomColor>(std::move(colors)));
    } else if (effect == L"Resize") {
      ReadTriple(resizePieces, min, max, speed);
      AddEffect(std::make_unique<ParticleEffectResize>(min, max, speed));
    } else if (effect == L"Rotate") {
      ReadTriple(rotatePieces, min, max, speed);
      AddEffect(std::make_unique<ParticleEffectRotate>(min, max, speed));
    }
  }
}

}  // namespace Ostrel
