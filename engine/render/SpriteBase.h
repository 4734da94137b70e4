#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Vector3.h"

namespace Ostrel {

class EffectBase;

// A node of the drawable tree: a named, positioned, scaled and rotated rectangle with children
// drawn behind or in front of it by depth, timed effects that change it and a velocity.
// Built on any one thread (a screen's Enter on the state manager's worker), then rendered,
// updated and hit-tested on the main thread only; the tree has no lock.
//
// Update walks the effects and the children as they were when each walk began: effects and
// children added meanwhile wait for the next frame, a child removed meanwhile is not updated
// again and is deleted once the walk is over, and ClearEffects asked for by an effect ends the
// effect walk and takes effect after it.
class SpriteBase {
 public:
  SpriteBase();
  virtual ~SpriteBase();
  SpriteBase(const SpriteBase&) = delete;
  SpriteBase& operator=(const SpriteBase&) = delete;

  // Read-only count for leak checks: sprites made and not yet deleted, on any thread.
  static int GetLiveCount();

  // Sorts the children if needed, then renders the children behind, this sprite's Draw and the
  // children in front, inside this sprite's scale, translation and rotation (and clip box).
  virtual void Render(double ms);
  // Effects (an inactive one is deleted at once), velocity, then every child, visible or not.
  virtual void Update(double ms);
  // Draws the quad from the GL client arrays the subclass has set up.
  virtual void Draw(double ms);

  // An empty name becomes "child" plus the child's address; a null child is not attached (and
  // null is returned). Gives back the child it now holds.
  SpriteBase* AddChild(std::unique_ptr<SpriteBase> child, std::string name);
  template <std::derived_from<SpriteBase> T>
  T* AddChild(std::unique_ptr<T> child, std::string name) {
    T* held = child.get();
    return AddChild(std::unique_ptr<SpriteBase>(std::move(child)), std::move(name)) ? held : nullptr;
  }
  // The first direct child of that name in depth order, or null. Not recursive.
  SpriteBase* FindChild(const std::string& name) const;
  // Deletes the first direct child of that name (after the children walk when one runs);
  // nothing when there is none.
  void RemoveChild(const std::string& name);

  // While the effects are being updated the effect waits for the next frame; null is dropped.
  EffectBase* AddEffect(std::unique_ptr<EffectBase> effect);
  // Deletes every effect of the effect list (effects waiting to join it stay); during the effect
  // walk, once it has ended.
  void ClearEffects();
  size_t GetEffectCount() const { return effects_.size() + pendingEffects_.size(); }

  // h: 0 left edge at the position, 1 centre, 2 right edge; v: 0 top edge, 1 centre, 2 bottom.
  void SetAnchor(int32_t h, int32_t v);
  void SetSize(float width, float height);
  // Does not re-sort the parent: a new z counts at the parent's next sort.
  void SetPosition(Vector3 position);
  void SetVisible(bool visible) { visible_ = visible; }

  // The sprite hit at (x, y), given in coordinates in which this sprite's parent sits at origin;
  // a hit on a child in front returns that child. Edges are no hit; scale and rotation are ignored.
  SpriteBase* HitTest(const Vector3& origin, float x, float y);

  std::string GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool IsVisible() const { return visible_; }
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }
  int32_t GetAnchorH() const { return anchorH_; }
  int32_t GetAnchorV() const { return anchorV_; }
  Vector3 GetPosition() const { return {x, y, z}; }
  // Corners in triangle-strip order: bottom-left, bottom-right, top-left, top-right (x, y each).
  const float* GetQuad() const { return quad_; }
  SpriteBase* GetParent() const { return parent_; }

  // Order of attachment among siblings, given by the parent, the scene or the UI manager.
  uint32_t GetSerial() const { return serial_; }
  void SetSerial(uint32_t serial) { serial_ = serial; }

  // All children in depth order (as of the last sort), and the two halves drawn around Draw.
  std::vector<SpriteBase*> GetChildren() const;
  const std::vector<SpriteBase*>& GetBehind() const { return behind_; }
  const std::vector<SpriteBase*>& GetInFront() const { return inFront_; }

  // Depth order: z ascending, then serial ascending.
  static bool CompareDepth(const SpriteBase* a, const SpriteBase* b);
  void SortChildren();

  // Set directly by their users.
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float rotation = 0.0f;  // degrees, counter-clockwise
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float velocityX = 0.0f;  // units per millisecond
  float velocityY = 0.0f;
  bool hitTestable = true;
  // In window pixels with the origin at the lower left, as glScissor takes them.
  float clipX = 0.0f;
  float clipY = 0.0f;
  float clipWidth = 0.0f;
  float clipHeight = 0.0f;
  bool clipEnabled = false;

 protected:
  void RebuildQuad();
  void UpdateEffects();

  std::string name_;
  float quad_[8];
  int32_t anchorH_ = 1;
  int32_t anchorV_ = 1;
  float width_ = 1.0f;
  float height_ = 1.0f;
  bool visible_ = true;

 private:
  std::vector<std::unique_ptr<SpriteBase>> children_;
  std::vector<SpriteBase*> behind_;
  std::vector<SpriteBase*> inFront_;
  SpriteBase* parent_ = nullptr;
  std::vector<std::unique_ptr<EffectBase>> effects_;
  std::vector<std::unique_ptr<EffectBase>> pendingEffects_;
  // The children walk of Update, and the children removed during it.
  std::vector<SpriteBase*> walk_;
  std::vector<std::unique_ptr<SpriteBase>> removed_;
  bool needsSort_ = false;
  bool updatingEffects_ = false;
  bool clearEffects_ = false;  // asked for during the effect walk
  bool updatingChildren_ = false;
  uint32_t serial_ = std::numeric_limits<uint32_t>::max();
  uint32_t nextSerial_ = 0;
};

}  // namespace Ostrel
