#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ComponentBase.h"
#include "engine/ui/PickResult.h"

namespace Ostrel {

// A screen's UI components in draw order (their sprites' z, then order of attachment), drawn in
// pixels over the scene with the origin at the window centre and y up. Components are added and
// removed while the screen is entered or left (state manager's worker), drawn, updated and picked
// on the main thread; the state manager keeps the two apart, so there is no lock. Update walks
// the components as they were when it began: one added meanwhile waits for the next frame, and
// one removed (or cleared) meanwhile is not updated again and is deleted once the walk is over.
// The manager keeps no hover state: screens pick at the pointer and call hover and click
// themselves.
class UIManager {
 public:
  UIManager();
  ~UIManager();
  UIManager(const UIManager&) = delete;
  UIManager& operator=(const UIManager&) = delete;

  // Sorts at once. An empty name becomes "component" plus the component's address; a name
  // already in use is logged and kept; a null component is not added (and null is returned).
  // Gives back the component it now holds.
  ComponentBase* AddComponent(std::unique_ptr<ComponentBase> component, std::string name);
  template <std::derived_from<ComponentBase> T>
  T* AddComponent(std::unique_ptr<T> component, std::string name) {
    T* held = component.get();
    return AddComponent(std::unique_ptr<ComponentBase>(std::move(component)), std::move(name)) ? held
                                                                                               : nullptr;
  }
  // The first component in draw order whose sprite bears the name; logs and gives null when none.
  ComponentBase* FindComponent(const std::string& name) const;
  // Deletes the first component of that name; nothing when there is none.
  void RemoveComponent(const std::string& name);
  // Deletes every component, from the last.
  void Clear();

  // Renders the sprite of every visible component, in draw order.
  void Render(double ms);
  // Updates the sprite of every component, visible or not.
  void Update(double ms);
  // The topmost component whose sprite (or a child of it in front) lies under (x, y), in UI
  // coordinates. Hidden and not hit-testable sprites are passed over.
  PickResult PickComponent(float x, float y);

  size_t GetCount() const { return components_.size(); }
  // The component at a position of the draw order (0 is drawn first), or null.
  ComponentBase* GetAt(size_t position);

 private:
  using Components = std::vector<std::unique_ptr<ComponentBase>>;

  void Sort();
  void SortIfNeeded();
  // The first component whose sprite bears the name, in draw order.
  Components::const_iterator Locate(const std::string& name) const;
  ComponentBase* Find(const std::string& name) const;

  Components components_;
  // The walk of Update, and the components removed during it.
  std::vector<ComponentBase*> walk_;
  Components removed_;
  bool updating_ = false;
  bool needsSort_ = false;
  uint32_t nextSerial_ = 0;
};

}  // namespace Ostrel
