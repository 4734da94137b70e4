#include "engine/render/SpriteManager.h"

#include "engine/resources/ResourceManager.h"

namespace Ostrel {

SpriteDef SpriteManager::GetSprite(TextureRecord* texture, const std::wstring& spriteName,
                                   const std::wstring& sheetName) {
  if (texture) {
    std::lock_guard<std::mutex> guard(lock_);
    auto sheet = sheets_.find(texture);
    if (sheet != sheets_.end()) {
      for (const SpriteDef& def : sheet->second)
        if (def.name == spriteName) return def;
    }
  }

  // Read without the lock, so a slow read does not hold up look-ups on other threads.
  std::vector<SpriteDef> list = ResourceManager::GetInstance()->GetSprites(sheetName);
  const SpriteDef* match = nullptr;
  for (SpriteDef& def : list) {
    def.texture = texture;
    if (def.name == spriteName) match = &def;  // the last one of a name wins here
  }
  SpriteDef result = match ? *match : SpriteDef();

  // Sheets without a texture all share the null record, so they are never cached.
  if (texture) {
    std::lock_guard<std::mutex> guard(lock_);
    sheets_.emplace(texture, std::move(list));  // a sheet cached before keeps its first list
  }
  return result;
}

}  // namespace Ostrel
