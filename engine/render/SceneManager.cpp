/*
 * Owns a screen's sprites in one list and drives them frame by frame. Adding a sprite gives it a
 * serial and, with sorting on, orders the list at once; removing one only flags the list, and the
 * next Render or Update sorts it. Update walks a separate list of raw pointers, so a removal can
 * blank its entry there and park the sprite until the walk is over.
 */
#include "engine/render/SceneManager.h"

#include <algorithm>

#include "engine/render/SpriteBase.h"
#include "engine/render/UniqueName.h"
#include "engine/util/Log.h"

namespace Ostrel {

SceneManager::SceneManager() : camera_(std::make_unique<Camera>()) {}

SceneManager::~SceneManager() {
  Clear();
  camera_.reset();
}

SpriteBase* SceneManager::AddSprite(std::unique_ptr<SpriteBase> owned, std::string name) {
  SpriteBase* sprite = owned.get();
  for (const auto& existing : sprites_) {
    if (existing->GetName() == name) {
      Log(1, "Attaching a sprite with a name that already exists: %s", name.c_str());
      break;
    }
  }
  if (name.empty()) name = MakeUniqueName("sprite", sprite);
  if (!sprite) return nullptr;
  // The serial must be set before the sort, which breaks ties in z by it: of two sprites at equal
  // z, the one added first is drawn first.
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
    return s.get() == sprite || s->GetName() == name;
  });
  if (found == sprites_.end()) return;
  if (updating_) {
    // The entry is blanked while found still owns the sprite; after the move found->get() would be
    // null. The sprite may be the one whose Update is running, so it has to outlive this call.
    std::replace(walk_.begin(), walk_.end(), found->get(), static_cast<SpriteBase*>(nullptr));
    removed_.push_back(std::move(*found));
  }
  sprites_.erase(found);
  needsSort_ = true;
}

void SceneManager::Clear() {
  if (updating_) {
    std::fill(walk_.begin(), walk_.end(), nullptr);
    // Ownership moves out first, so during a walk the clear below destroys only empty pointers.
    for (auto& sprite : sprites_) removed_.push_back(std::move(sprite));
  }
  sprites_.clear();
}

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
  walk_.clear();
  for (const auto& sprite : sprites_) walk_.push_back(sprite.get());
  updating_ = true;
  for (size_t i = 0; i < walk_.size(); ++i)
    if (SpriteBase* sprite = walk_[i]) sprite->Update(ms);
  updating_ = false;
  walk_.clear();
  removed_.clear();
}

}  // namespace Ostrel
