#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/SpriteDef.h"

namespace Ostrel {

struct TextureRecord;

// Caches each sheet's definition list under its texture record and answers look-ups by name.
// Safe from any thread.
class SpriteManager {
 public:
  static SpriteManager* GetInstance();  // made on first use
  static SpriteManager* Existing();     // the manager, or null; never makes one
  static void DestroyInstance();        // shutdown

  // A copy of the definition, or the default one when the sheet or the name is unknown.
  SpriteDef GetSprite(TextureRecord* texture, const std::wstring& spriteName, std::wstring sheetName);

 private:
  SpriteManager() = default;
  ~SpriteManager() = default;
  SpriteManager(const SpriteManager&) = delete;
  SpriteManager& operator=(const SpriteManager&) = delete;

  static std::atomic<SpriteManager*> instance_;
  static std::mutex instanceLock_;

  std::mutex lock_;
  std::map<TextureRecord*, std::vector<SpriteDef>> sheets_;
};

}  // namespace Ostrel
