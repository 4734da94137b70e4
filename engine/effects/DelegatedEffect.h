#pragma once

#include <memory>

#include "engine/render/EffectBase.h"

namespace Ostrel {

// Runs an inner effect and calls back into an owner (a screen, a component): on every update,
// and once when the inner effect has ended. It goes inactive on the update after that.
// The callbacks run inside the sprite's effect walk: additions, removals and clears they ask for
// wait for the walks to end (see SpriteBase); the sprite that runs this effect is removed only
// through its parent, scene or UI manager, never deleted directly.
template <typename T>
class DelegatedEffect : public EffectBase {
 public:
  using Callback = void (T::*)(DelegatedEffect*);

  // Either callback may be null.
  DelegatedEffect(T* owner, std::unique_ptr<EffectBase> inner, Callback onUpdate, Callback onFinish)
      : EffectBase(inner ? inner->GetTarget() : nullptr),
        owner_(owner),
        inner_(std::move(inner)),
        onUpdate_(onUpdate),
        onFinish_(onFinish) {}

  void Update() override {
    if (!inner_ || !inner_->IsActive()) {
      active_ = false;
      return;
    }
    inner_->Update();
    if (owner_ && onUpdate_) (owner_->*onUpdate_)(this);
    if (!inner_->IsActive() && owner_ && onFinish_) (owner_->*onFinish_)(this);
  }

  T* GetOwner() const { return owner_; }
  EffectBase* GetInner() const { return inner_.get(); }

 private:
  T* owner_;
  std::unique_ptr<EffectBase> inner_;
  Callback onUpdate_;
  Callback onFinish_;
};

}  // namespace Ostrel
