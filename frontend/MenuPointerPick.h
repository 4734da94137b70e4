#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/ComponentBase.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Log.h"

namespace Ostrel {
class InputManager;
}

// The pointer of a menu screen: picks the screen's UI at the mouse each frame, maps the hit
// sprite's name to one of the screen's item indexes, and calls the hover and click of the
// component under it. While the hit sprite has effects running (an element still sliding in)
// the index is kept. -1 means nothing.
class MenuPointerPick {
 public:
  struct Hooks {
    // The item index for a hit name; nullopt keeps the current index (a name the screen does
    // not list, or whose condition does not hold). Required.
    std::function<std::optional<int32_t>(const std::string& name)> indexOf;
    // Told of the index being left (before OnHoverLeave), also when nothing is hit any more.
    std::function<void(int32_t index)> left;
    // Told of the new index and the component found for the hit name (may be null); false
    // skips its OnHoverEnter. Runs before the index is stored.
    std::function<bool(int32_t index, Ostrel::ComponentBase* found)> entering;
    // Told of the new index after it has been stored.
    std::function<void(int32_t index)> entered;
  };

  // Nothing hovered, index -1; for Enter and Leave (the components are about to go).
  void Reset();

  // One frame's pick at the mouse position; returns the index now hovered.
  int32_t Track(Ostrel::UIManager& ui, Ostrel::InputManager* input, const Hooks& hooks);
  // As Track, at a given point in UI coordinates (window centre, y up).
  int32_t TrackAt(Ostrel::UIManager& ui, Ostrel::InputManager* input, float x, float y, const Hooks& hooks);

  // When the left button went down this frame and an index is hovered: OnClick of the hovered
  // component (when there is one), and the index is returned; otherwise -1.
  int32_t Click(Ostrel::InputManager* input);

  // Leaves the current index and component (OnHoverLeave), as if nothing were hit.
  void Leave(Ostrel::InputManager* input, const Hooks& hooks);

  int32_t GetIndex() const { return index_; }
  Ostrel::ComponentBase* GetHovered() const { return hovered_; }

  // The component of that name as T (dynamic_cast); null, with a log line, when it is missing
  // or of another kind.
  template <class T>
  static T* FindAs(Ostrel::UIManager& ui, const std::string& name) {
    Ostrel::ComponentBase* found = ui.FindComponent(name);
    if (!found) return nullptr;
    T* typed = dynamic_cast<T*>(found);
    if (!typed) Ostrel::Log(1, "Component %s is not of the expected kind.", name.c_str());
    return typed;
  }

 private:
  Ostrel::ComponentBase* hovered_ = nullptr;
  int32_t index_ = -1;
};
