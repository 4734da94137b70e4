#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "engine/resources/FontGlyphTable.h"

namespace Ostrel {

// Each font's glyph table, read once by the resource manager on first use. Reached from the
// state manager's worker (texts built while a screen is entered) and the main thread (texts laid
// out again by effects), so it has a lock.
class FontCache {
 public:
  static FontCache* GetInstance();  // made on first use
  static FontCache* Existing();     // the cache, or null; never makes one
  static void DestroyInstance();    // shutdown

  // A copy of the font's table.
  FontGlyphTable GetFont(const std::wstring& name);
  // Forgets the font, so the next GetFont reads it again. A name with a "." also forgets the
  // font named by the part before it ("PD_Font.tga" forgets "PD_Font").
  void Unload(const std::wstring& name);

 private:
  FontCache() = default;
  ~FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  static std::atomic<FontCache*> instance_;
  static std::mutex instanceLock_;

  std::mutex lock_;
  std::map<std::wstring, FontGlyphTable> fonts_;
};

}  // namespace Ostrel
