#pragma once

#include <cstdint>
#include <string>

#include "engine/render/TextureSprite.h"

namespace Ostrel {

// Steps through the frames of a sheet's animation strip on the frame time.
// Play modes: 0 loop, 1 ping-pong, 2 once then the next animation, 3 once, rewind, then the next,
// 4 ping-pong once then the next, 5 once and hold the last frame. A chained animation plays in
// mode 2; a chain ends at an animation whose next name is its own (or empty).
class AnimationSprite : public TextureSprite {
 public:
  static constexpr int32_t kLoop = 0;
  static constexpr int32_t kPingPong = 1;
  static constexpr int32_t kOnceThenNext = 2;
  static constexpr int32_t kOnceRewindThenNext = 3;
  static constexpr int32_t kPingPongOnceThenNext = 4;
  static constexpr int32_t kOnceAndHold = 5;

  AnimationSprite() = default;
  ~AnimationSprite() override = default;

  void Update(double ms) override;
  void OnTextureLoaded() override {}

  // Restarts the current animation.
  void Play(int32_t mode);
  // Switches to another animation of the same sheet (already cached for this texture) and plays it.
  void PlayAnimation(const std::wstring& name, int32_t mode);
  // Shows one frame; one at or past the frame count shows frame 0. A playing animation goes on
  // from there.
  void SetFrame(int16_t frame);
  // Stops on the frame shown, with the frame timer back at 0.
  void Stop();

  int16_t GetFrame() const { return frame_; }
  int32_t GetDelay() const { return delay_; }
  int32_t GetMode() const { return mode_; }
  bool IsPlaying() const { return playing_; }
  bool IsForward() const { return forward_; }

 private:
  // Switches to the next animation unless the chain ends here; true when it switched.
  bool Chain();
  void ShowFrame();

  int16_t frame_ = 0;
  int32_t delay_ = 30;
  double timer_ = 0.0;
  bool playing_ = false;
  bool forward_ = true;
  int32_t mode_ = 0;
};

}  // namespace Ostrel
