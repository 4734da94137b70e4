#include "engine/render/FontCache.h"

#include "engine/resources/ResourceManager.h"

namespace Ostrel {

FontGlyphTable FontCache::GetFont(const std::wstring& name) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = fonts_.find(name);
    if (found != fonts_.end()) return found->second;
  }
  // Read without the lock, so a slow read does not hold up texts on the other thread; when two
  // threads read the same font at once, the first table stored is kept.
  FontGlyphTable table = ResourceManager::GetInstance()->GetFont(name);
  std::lock_guard<std::mutex> guard(lock_);
  return fonts_.emplace(name, table).first->second;
}

void FontCache::Unload(const std::wstring& name) {
  // GetFont keys by the name as asked, so that name goes; a file name ("PD_Font.tga") stands
  // for its font, and the part before the "." with ".txt" is forgotten too.
  const std::wstring stem = name.substr(0, name.find(L'.'));
  std::lock_guard<std::mutex> guard(lock_);
  fonts_.erase(name);
  fonts_.erase(stem);
  fonts_.erase(stem + L".txt");
}

}  // namespace Ostrel
