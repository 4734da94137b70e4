/*
 * Keeps a screen's components in one owning list sorted back to front, which drawing walks
 * forwards and picking walks backwards. Adding sorts at once, while removal only sets needsSort_,
 * which the next Render, Update, pick or GetAt acts on. Update goes through walk_, a copy of bare
 * pointers, so a sprite can add or remove components while it is being updated. What is removed
 * then moves to removed_, which keeps it alive until the walk is over.
 */
#include "engine/ui/UIManager.h"

#include <algorithm>

#include "engine/render/SpriteBase.h"
#include "engine/render/UniqueName.h"
#include "engine/ui/ComponentBase.h"
#include "engine/util/Log.h"

namespace Ostrel {
namespace {

bool DrawsBefore(const std::unique_ptr<ComponentBase>& a, const std::unique_ptr<ComponentBase>& b) {
  const SpriteBase* sa = a->GetSprite();
  const SpriteBase* sb = b->GetSprite();
  // Two components without sprites compare as equal (false both ways), which the sort needs for a
  // consistent order.
  if (!sa || !sb) return sa && !sb;  // a component without a sprite goes last
  return SpriteBase::CompareDepth(sa, sb);
}

// One by one from the back, so a component's destructor never sees a half-emptied list.
void DeleteFromTheBack(std::vector<std::unique_ptr<ComponentBase>>& list) {
  while (!list.empty()) {
    std::unique_ptr<ComponentBase> last = std::move(list.back());
    list.pop_back();
    last.reset();
  }
}

}  // namespace

UIManager::UIManager() = default;

UIManager::~UIManager() { Clear(); }

UIManager::Components::const_iterator UIManager::Locate(const std::string& name) const {
  return std::find_if(components_.begin(), components_.end(), [&name](const auto& component) {
    const SpriteBase* sprite = component->GetSprite();
    return sprite && sprite->GetName() == name;
  });
}

ComponentBase* UIManager::Find(const std::string& name) const {
  auto found = Locate(name);
  return found != components_.end() ? found->get() : nullptr;
}

ComponentBase* UIManager::AddComponent(std::unique_ptr<ComponentBase> owned, std::string name) {
  ComponentBase* component = owned.get();
  if (Find(name)) Log(1, "Attaching a component with a name that already exists: %s", name.c_str());
  if (name.empty()) name = MakeUniqueName("component", component);
  if (!component) return nullptr;
  if (SpriteBase* sprite = component->GetSprite()) {
    // The serial rises with each attachment and settles the order of sprites at equal depth: of
    // serials 3 and 4, 3 is drawn first.
    sprite->SetSerial(nextSerial_++);
    sprite->SetName(std::move(name));
  }
  components_.push_back(std::move(owned));
  Sort();
  return component;
}

ComponentBase* UIManager::FindComponent(const std::string& name) const {
  ComponentBase* found = Find(name);
  if (!found) Log(1, "Failed to find component with name %s.", name.c_str());
  return found;
}

void UIManager::RemoveComponent(const std::string& name) {
  auto located = Locate(name);
  if (located == components_.end()) return;
  auto found = components_.begin() + (located - components_.cbegin());
  if (updating_) {
    // The entry is nulled rather than erased so that the walk's index stays right: if A removes B
    // from [A, B, C], the walk goes on over [A, null, C].
    std::replace(walk_.begin(), walk_.end(), found->get(), static_cast<ComponentBase*>(nullptr));
    removed_.push_back(std::move(*found));
  }
  components_.erase(found);
  needsSort_ = true;
}

void UIManager::Clear() {
  if (updating_) {
    std::fill(walk_.begin(), walk_.end(), nullptr);
    // With the components handed to removed_, the deletion below finds an empty list, and Update
    // deletes them later, also from the last.
    for (auto& component : components_) removed_.push_back(std::move(component));
    components_.clear();
  }
  DeleteFromTheBack(components_);
  needsSort_ = false;
}

void UIManager::Sort() {
  std::stable_sort(components_.begin(), components_.end(), DrawsBefore);
  needsSort_ = false;
}

// A depth changed after attachment shows in the order only after the next sort, which an addition
// or a removal brings about.
void UIManager::SortIfNeeded() {
  if (needsSort_) Sort();
}

ComponentBase* UIManager::GetAt(size_t position) {
  SortIfNeeded();
  return position < components_.size() ? components_[position].get() : nullptr;
}

void UIManager::Render(double ms) {
  SortIfNeeded();
  // This walks the list itself, so unlike in Update, a sprite must not add or remove components
  // while it renders.
  for (const auto& component : components_) {
    SpriteBase* sprite = component->GetSprite();
    if (sprite && sprite->IsVisible()) sprite->Render(ms);
  }
}

void UIManager::Update(double ms) {
  SortIfNeeded();
  walk_.clear();
  for (const auto& component : components_) walk_.push_back(component.get());
  updating_ = true;
  for (size_t i = 0; i < walk_.size(); ++i)
    if (ComponentBase* component = walk_[i])
      if (SpriteBase* sprite = component->GetSprite()) sprite->Update(ms);
  // Cleared before the deletions, so a destructor that removes another component gets the
  // ordinary, immediate removal.
  updating_ = false;
  walk_.clear();
  DeleteFromTheBack(removed_);
}

PickResult UIManager::PickComponent(float x, float y) {
  SortIfNeeded();
  PickResult result;
  const Vector3 origin{0.0f, 0.0f, 0.0f};
  int32_t passed = 0;
  // Components that are missed or have no sprite count as passed too. With five components and a
  // hit at position 3, passed is 1, and the position is again 5 - 1 - 1 = 3.
  for (size_t i = components_.size(); i-- > 0; ++passed) {
    SpriteBase* sprite = components_[i]->GetSprite();
    if (!sprite) continue;
    SpriteBase* hit = sprite->HitTest(origin, x, y);
    if (!hit) continue;
    result.name = hit->GetName();
    result.hit = hit;
    result.owner = hit != sprite ? sprite : nullptr;
    result.index = passed;
    break;
  }
  return result;
}

}  // namespace Ostrel
