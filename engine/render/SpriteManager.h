#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/SpriteDef.h"
#include "engine/util/Singleton.h"

namespace Ostrel {

struct TextureRecord;

// Caches each sheet's definition list under its texture record and answers look-ups by name.
// Safe from any thread.
class SpriteManager : public Singleton<SpriteManager> {
 public:
  // A copy of the definition, or the default one when the sheet or the name is unknown.
  SpriteDef GetSprite(TextureRecord* texture, const std::wstring& spriteName, const std::wstring& sheetName);

 private:
  friend class Singleton<SpriteManager>;
  SpriteManager() = default;
  ~SpriteManager() = default;

  std::mutex lock_;
  std::map<TextureRecord*, std::vector<SpriteDef>> sheets_;
};

}  // namespace Ostrel
