/*
 * Steps an animation strip on elapsed milliseconds and turns the frame index into texture
 * coordinates. Play and PlayAnimation reset the playback state that Update then advances.
 * ShowFrame works on a copy of the definition, so def_ keeps describing frame 0. When a strip runs
 * out, Chain may load the next definition and restart.
 */
#include "engine/render/AnimationSprite.h"

#include <algorithm>

#include "engine/render/SpriteManager.h"

namespace Ostrel {

void AnimationSprite::Play(int32_t mode) {
  frame_ = 0;
  mode_ = mode;
  timer_ = 0.0;
  playing_ = true;
  forward_ = true;
  delay_ = def_.delay;
}

void AnimationSprite::PlayAnimation(const std::wstring& name, int32_t mode) {
  def_ = SpriteManager::GetInstance()->GetSprite(texture_, name, L"");
  ComputeUVs(def_);
  Play(mode);
}

void AnimationSprite::SetFrame(int16_t frame) {
  if (frame >= def_.frameCount) frame = 0;
  frame_ = frame;
  ShowFrame();
}

void AnimationSprite::Stop() {
  playing_ = false;
  timer_ = 0.0;
}

void AnimationSprite::ShowFrame() {
  SpriteDef d = def_;
  // With x 10, width 32 and spacing 2, frame 3 starts at 10 + 34 * 3 = 112.
  d.x = def_.x + (def_.width + def_.spacing) * frame_;
  ComputeUVs(d);
}

bool AnimationSprite::Chain() {
  if (def_.next == def_.name || def_.next.empty()) return false;
  // PlayAnimation overwrites def_, so the name is copied out of it first.
  const std::wstring next = def_.next;
  PlayAnimation(next, kOnceThenNext);
  return true;
}

void AnimationSprite::Update(double ms) {
  SpriteBase::Update(ms);
  if (!playing_) return;
  timer_ += ms;
  if (timer_ >= delay_) {
    // Time beyond the delay is dropped: with a delay of 30, a pass of 70 ms moves one frame, not
    // two.
    timer_ = 0.0;
    frame_ = static_cast<int16_t>(forward_ ? frame_ + 1 : frame_ - 1);
    // A strip of fewer than two frames turns at frame 0 on the way back too.
    if (!forward_ && frame_ < 0) frame_ = 0;
    const int16_t count = def_.frameCount;
    const int16_t last = static_cast<int16_t>(std::max(count - 1, 0));
    if (frame_ == 0) {
      if (mode_ == kPingPongOnceThenNext) {
        playing_ = false;
        forward_ = true;
        if (Chain()) return;
      } else if (mode_ == kPingPong) {
        forward_ = true;
      }
    }
    if (frame_ >= count) {
      switch (mode_) {
        case kLoop:
          frame_ = 0;
          break;
        case kPingPong:
        case kPingPongOnceThenNext:
          forward_ = false;
          frame_ = last;
          break;
        case kOnceThenNext:
          frame_ = last;
          playing_ = false;
          // After a switch PlayAnimation has already computed the UVs of the new frame 0, so
          // ShowFrame is skipped.
          if (Chain()) return;
          break;
        case kOnceRewindThenNext:
          frame_ = 0;
          playing_ = false;
          if (Chain()) return;
          break;
        case kOnceAndHold:
          frame_ = last;
          playing_ = false;
          break;
        default:
          break;
      }
    }
  }
  ShowFrame();
}

}  // namespace Ostrel
