/*
 * Owns a screen's top-level sprites and its camera, and passes each frame's render and update on
 * to the sprites. Adding a sprite sorts the list at once, while removing one leaves a flag that
 * the next Render or Update acts on. Both happen only while sorting is enabled.
 */
#include "engine/render/SceneManager.h"

#include <algorithm>

#include "engine/render/SpriteBase.h"
#include "engine/render/UniqueName.h"
#include "engine/util/Log.h"

namespace Ostrel {

SceneManager::SceneManager() : camera_(std::make_unique<Camera>()) {}

SceneManager::~SceneManager() {
  // The sprites are destroyed while the camera still exists.
  Clear();
  camera_.reset();
}

SpriteBase* SceneManager::AddSprite(std::unique_ptr<SpriteBase> owned, std::string name) {
  SpriteBase* sprite = owned.get();
  for (const auto& existing : sprites_) {
    if (existing->GetName() == name) {
      // A duplicate is logged but still added; FindSprite then returns whichever comes first in
      // the list.
      Log(1, "Attaching a sprite with a name that already exists: %s", name.c_str());
      break;
    }
  }
  if (name.empty()) name = MakeUniqueName("sprite", sprite);
  if (!sprite) return nullptr;
  // The serial settles the order of sprites with equal z, so it must be set before the sort.
  sprite->SetSerial(nextSerial_++);
  sprite->SetName(std::move(name));
  sprites_.push_back(std::move(owned));
  if (sortEnabled) Sort();
  return sprite;
}

SpriteBase* SceneManager::FindSprite(const std::string& name) const {
  for (const auto& sprite : sprites_)
    if (sprite->GetName() == name) return sprite.get();
  Log(1, "Failed to find sprite with name %s.", name.c_str());
  return nullptr;
}

void SceneManager::RemoveSprite(const std::string& name, SpriteBase* sprite) {
  auto found = std::find_if(sprites_.begin(), sprites_.end(), [&](const std::unique_ptr<SpriteBase>& s) {
    // Either test is enough, so an earlier sprite with the name is taken before the given one.
    return s.get() == sprite || s->GetName() == name;
  });
  if (found == sprites_.end()) return;
  sprites_.erase(found);
  needsSort_ = true;
}

void SceneManager::Clear() { sprites_.clear(); }

// The pointers are a snapshot and don't own the sprites; removing a sprite leaves its entry
// dangling.
std::vector<SpriteBase*> SceneManager::GetSprites() const {
  std::vector<SpriteBase*> list;
  list.reserve(sprites_.size());
  for (const auto& sprite : sprites_) list.push_back(sprite.get());
  return list;
}

void SceneManager::Sort() {
  std::stable_sort(sprites_.begin(), sprites_.end(),
                   [](const std::unique_ptr<SpriteBase>& a, const std::unique_ptr<SpriteBase>& b) {
                     return SpriteBase::CompareDepth(a.get(), b.get());
                   });
  needsSort_ = false;
}

void SceneManager::Render(double ms) {
  if (sortEnabled && needsSort_) Sort();
  for (const auto& sprite : sprites_)
    if (sprite && sprite->IsVisible()) sprite->Render(ms);
}

void SceneManager::Update(double ms) {
  if (sortEnabled && needsSort_) Sort();
  // By index: an effect's callback may add a sprite to the scene while it is updated.
  for (size_t i = 0; i < sprites_.size(); ++i)
    if (sprites_[i]) sprites_[i]->Update(ms);
}

}  // namespace Ostrel
