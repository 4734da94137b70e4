/*
 * Keeps a tree of rectangles, draws it through the fixed-function GL matrix stack and advances it
 * by the frame time. Children live in one sorted owning list; sorting also splits them into two
 * raw-pointer lists, drawn before and after the sprite itself. Adding or removing a child marks
 * the order stale, and the next Render or Update restores it. Update runs the effects, then the
 * velocity, then the children, and holds back changes to a list that is being walked.
 */
#include "engine/render/SpriteBase.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>

#include "engine/render/EffectBase.h"
#include "engine/render/UniqueName.h"
#include "engine/util/Log.h"

namespace Ostrel {
namespace {

// A function-local static is initialised on first use, so a sprite built during static
// initialisation still finds the counter ready.
std::atomic<int>& LiveSprites() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace

SpriteBase::SpriteBase() {
  RebuildQuad();
  ++LiveSprites();
}

int SpriteBase::GetLiveCount() { return LiveSprites().load(); }

SpriteBase::~SpriteBase() {
  --LiveSprites();
  // The subtree goes before the effects, as the effects may still restore this sprite.
  behind_.clear();
  inFront_.clear();
  children_.clear();
  effects_.clear();
  pendingEffects_.clear();
}

bool SpriteBase::CompareDepth(const SpriteBase* a, const SpriteBase* b) {
  if (a->z != b->z) return a->z < b->z;
  return a->serial_ < b->serial_;
}

SpriteBase* SpriteBase::AddChild(std::unique_ptr<SpriteBase> owned, std::string name) {
  SpriteBase* child = owned.get();
  if (FindChild(name)) Log(1, "Attaching a child with a name that already exists: %s", name.c_str());
  if (name.empty()) name = MakeUniqueName("child", child);
  if (!child) return nullptr;
  // The serial has to be set before the search below, since CompareDepth falls back on it when z
  // is equal.
  child->serial_ = nextSerial_++;
  child->name_ = std::move(name);
  child->parent_ = this;
  auto at = std::upper_bound(
      children_.begin(), children_.end(), child,
      [](const SpriteBase* a, const std::unique_ptr<SpriteBase>& b) { return CompareDepth(a, b.get()); });
  children_.insert(at, std::move(owned));
  // The child is in the owning list now but in neither draw list; only SortChildren puts it there,
  // so without this flag it would not be drawn.
  needsSort_ = true;
  return child;
}

SpriteBase* SpriteBase::FindChild(const std::string& name) const {
  for (const auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

void SpriteBase::RemoveChild(const std::string& name) {
  auto found =
      std::find_if(children_.begin(), children_.end(),
                   [&name](const std::unique_ptr<SpriteBase>& child) { return child->name_ == name; });
  if (found == children_.end()) return;
  // Out of the draw lists at once too, so a hit test before the next sort finds no freed child.
  SpriteBase* child = found->get();
  std::erase(behind_, child);
  std::erase(inFront_, child);
  // The child may be the one whose Update is on the stack, so it is parked and the erase below
  // drops an empty slot. Outside a walk that erase deletes it.
  if (updatingChildren_) {
    std::replace(walk_.begin(), walk_.end(), child, static_cast<SpriteBase*>(nullptr));
    removed_.push_back(std::move(*found));
  }
  children_.erase(found);
  needsSort_ = true;
}

std::vector<SpriteBase*> SpriteBase::GetChildren() const {
  std::vector<SpriteBase*> list;
  list.reserve(children_.size());
  for (const auto& child : children_) list.push_back(child.get());
  return list;
}

EffectBase* SpriteBase::AddEffect(std::unique_ptr<EffectBase> effect) {
  EffectBase* held = effect.get();
  if (!held) return nullptr;
  (updatingEffects_ ? pendingEffects_ : effects_).push_back(std::move(effect));
  return held;
}

void SpriteBase::ClearEffects() {
  if (updatingEffects_) {
    clearEffects_ = true;
    return;
  }
  effects_.clear();
}

void SpriteBase::SetAnchor(int32_t h, int32_t v) {
  anchorH_ = h;
  anchorV_ = v;
  RebuildQuad();
}

void SpriteBase::SetSize(float width, float height) {
  width_ = width;
  height_ = height;
  RebuildQuad();
}

void SpriteBase::SetPosition(Vector3 position) {
  x = position.x;
  y = position.y;
  z = position.z;
}

// Works out the corners relative to the position, with y pointing up. A 10 x 4 sprite with anchor
// (0, 0) gets left 0, right 10, bottom -4 and top 0; with (1, 1) it spans -5 to 5 and -2 to 2.
// Anchor and size both feed the quad, so a change to either must end here.
void SpriteBase::RebuildQuad() {
  const float hw = width_ / 2.0f;
  const float hh = height_ / 2.0f;
  float left = -hw, right = hw, bottom = -hh, top = hh;
  if (anchorH_ == 0) {
    left = 0.0f;
    right = width_;
  } else if (anchorH_ == 2) {
    left = -width_;
    right = 0.0f;
  }
  if (anchorV_ == 0) {
    bottom = -height_;
    top = 0.0f;
  } else if (anchorV_ == 2) {
    bottom = 0.0f;
    top = height_;
  }
  const float corners[8] = {left, bottom, right, bottom, left, top, right, top};
  std::copy(corners, corners + 8, quad_);
}

void SpriteBase::SortChildren() {
  std::stable_sort(children_.begin(), children_.end(),
                   [](const std::unique_ptr<SpriteBase>& a, const std::unique_ptr<SpriteBase>& b) {
                     return CompareDepth(a.get(), b.get());
                   });
  needsSort_ = false;
  behind_.clear();
  inFront_.clear();
  // With this sprite at z 2, a child at z 1 goes behind, and children at 2 and 3 go in front. The
  // split uses both depths as they are now, so a later change of either counts only after another
  // sort.
  for (const auto& child : children_) (child->z < z ? behind_ : inFront_).push_back(child.get());
}

void SpriteBase::Render(double ms) {
  if (needsSort_) SortChildren();
  if (clipEnabled) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(clipX), static_cast<GLint>(clipY), static_cast<GLsizei>(clipWidth),
              static_cast<GLsizei>(clipHeight));
  }
  glPushMatrix();
  // GL applies these to a vertex in reverse order: rotation about the sprite's position, then
  // translation, then scale. The scale therefore stretches the position too: x 10 with scaleX 2
  // lands at 20. Depth is not passed on; draw order alone stacks the sprites.
  glScalef(scaleX, scaleY, 1.0f);
  glTranslatef(x, y, 0.0f);
  glRotatef(rotation, 0.0f, 0.0f, 1.0f);
  for (SpriteBase* child : behind_)
    if (child->visible_) child->Render(ms);
  Draw(ms);
  for (SpriteBase* child : inFront_)
    if (child->visible_) child->Render(ms);
  glPopMatrix();
  if (clipEnabled) glDisable(GL_SCISSOR_TEST);
}

void SpriteBase::Draw(double) {
  glVertexPointer(2, GL_FLOAT, 0, quad_);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void SpriteBase::UpdateEffects() {
  updatingEffects_ = true;
  // After an erase the index stays, because the next effect has moved into that slot. AddEffect
  // uses the pending list meanwhile, so the vector does not grow under the running effect.
  for (size_t i = 0; i < effects_.size();) {
    effects_[i]->Update();
    if (clearEffects_) break;
    if (!effects_[i]->IsActive()) {
      effects_.erase(effects_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  updatingEffects_ = false;
  // The clear waits until here so that the effect that asked for it is not destroyed inside its
  // own Update. Pending effects join afterwards and so survive it.
  if (clearEffects_) {
    clearEffects_ = false;
    effects_.clear();
  }
  for (auto& effect : pendingEffects_) effects_.push_back(std::move(effect));
  pendingEffects_.clear();
}

void SpriteBase::Update(double ms) {
  if (needsSort_) SortChildren();
  UpdateEffects();
  if (velocityX != 0.0f || velocityY != 0.0f) {
    x += static_cast<float>(ms * velocityX);
    y += static_cast<float>(ms * velocityY);
  }
  if (children_.empty()) return;
  walk_.clear();
  // The copy is taken after the effects have run, so a child attached by an effect is still
  // updated this frame, while one attached by a sibling's Update is not.
  for (const auto& child : children_) walk_.push_back(child.get());
  updatingChildren_ = true;
  for (size_t i = 0; i < walk_.size(); ++i)
    if (SpriteBase* child = walk_[i]) child->Update(ms);
  updatingChildren_ = false;
  walk_.clear();
  removed_.clear();
}

SpriteBase* SpriteBase::HitTest(const Vector3& origin, float px, float py) {
  // A hidden or untestable sprite shuts out its whole subtree, since the children are tested after
  // this.
  if (!visible_ || !hitTestable) return nullptr;
  const Vector3 own{x, y, z};
  for (SpriteBase* child : inFront_)
    if (child->HitTest(own, px, py)) return child;
  const float lx = px - origin.x;
  const float ly = py - origin.y;
  // Bottom-left and top-right are opposite corners of the strip, so these four values bound the
  // quad.
  const float left = quad_[0], bottom = quad_[1], right = quad_[6], top = quad_[7];
  if (left + x < lx && lx < right + x && bottom + y < ly && ly < top + y) return this;
  return nullptr;
}

}  // namespace Ostrel
