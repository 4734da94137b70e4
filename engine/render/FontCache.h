#pragma once

#include <map>
#include <mutex>
#include <string>

#include "engine/resources/FontGlyphTable.h"
#include "engine/util/Singleton.h"

namespace Ostrel {

// Each font's glyph table, read once by the resource manager on first use. Reached from the
// state manager's worker (texts built while a screen is entered) and the main thread (texts laid
// out again by effects), so it has a lock.
class FontCache : public Singleton<FontCache> {
 public:
  // A copy of the font's table.
  FontGlyphTable GetFont(const std::wstring& name);
  // Forgets the font, so the next GetFont reads it again. Also forgets the font named by the
  // part before the first "." and by that part followed by ".txt" ("PD_Font.tga" forgets
  // "PD_Font" and "PD_Font.txt").
  void Unload(const std::wstring& name);

 private:
  friend class Singleton<FontCache>;
  FontCache() = default;
  ~FontCache() = default;

  std::mutex lock_;
  std::map<std::wstring, FontGlyphTable> fonts_;
};

}  // namespace Ostrel
