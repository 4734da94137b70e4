/*
 * Steps sprites through animation strips and checks which frame shows, whether the sprite still
 * plays and which strip it is on. Time comes only from Update, so one update of 30, the delay of
 * the strips here, moves one frame. The play mode decides what follows the last frame: wrap, turn
 * back, stop, or go on to the strip named as next. Texture coordinates are compared as well, to
 * tie the frame number to the texels drawn.
 */
#include "engine/render/AnimationSprite.h"

#include <gtest/gtest.h>

#include "support/RenderScratch.h"

using namespace Ostrel;

namespace {

class AnimationSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Texture("anims", 128, 64, 0xFFFFFFFF);
    // The fields after an ANIM name are delay, frame count, x, y, width, height, spacing and next
    // name. RUN therefore has four 16 x 16 frames that start 18 apart. RUN, B and ONE name
    // themselves as next, and ICON has only a rectangle, with no delay and no next name.
    scratch_.Sheet("anims",
                   "ANIM RUN 30 4 0 0 16 16 2 RUN\n"
                   "ANIM A 30 2 0 16 16 16 0 B\n"
                   "ANIM B 30 3 0 32 16 16 0 B\n"
                   "ANIM ONE 30 1 0 48 16 16 0 ONE\n"
                   "ICON 64 0 16 16\n");
  }
  // Frames shown after each of n updates of one delay each.
  std::vector<int> Frames(AnimationSprite& s, int n) {
    std::vector<int> frames;
    for (int i = 0; i < n; ++i) {
      s.Update(30);
      frames.push_back(s.GetFrame());
    }
    return frames;
  }
  std::unique_ptr<AnimationSprite> Make(const std::wstring& name) {
    auto s = std::make_unique<AnimationSprite>();
    TextureParams params;
    s->SetSprite(L"anims", name, params, true);
    return s;
  }
  Testing::RenderScratch scratch_;
};

}  // namespace

TEST_F(AnimationSpriteTest, PlayModesOnAFourFrameStrip) {
  struct Case {
    int mode;
    // Entry i is the frame after update i + 1; the starting frame 0 is checked apart. Ping-pong
    // shows the last frame for two updates, 3 and 3, as it turns, but frame 0 only once.
    std::vector<int> frames;
    bool playingAfter;
  } cases[] = {
      {AnimationSprite::kLoop, {1, 2, 3, 0, 1, 2}, true},
      {AnimationSprite::kPingPong, {1, 2, 3, 3, 2, 1, 0, 1, 2}, true},
      {AnimationSprite::kOnceThenNext, {1, 2, 3, 3, 3}, false},  // next is its own name
      {AnimationSprite::kOnceRewindThenNext, {1, 2, 3, 0, 0}, false},
      {AnimationSprite::kPingPongOnceThenNext, {1, 2, 3, 3, 2, 1, 0, 0, 0}, false},
      {AnimationSprite::kOnceAndHold, {1, 2, 3, 3, 3}, false},
  };
  for (const Case& c : cases) {
    auto s = Make(L"RUN");
    s->Play(c.mode);
    EXPECT_EQ(s->GetFrame(), 0);
    EXPECT_EQ(Frames(*s, static_cast<int>(c.frames.size())), c.frames) << "mode " << c.mode;
    EXPECT_EQ(s->IsPlaying(), c.playingAfter) << "mode " << c.mode;
    EXPECT_EQ(s->GetSpriteDef().name, L"RUN");
  }
}

TEST_F(AnimationSpriteTest, FrameAdvancesWhenTheTimerReachesTheDelayAndDropsTheRest) {
  auto s = Make(L"RUN");
  s->Play(AnimationSprite::kLoop);
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    s->Update(16);
    frames.push_back(s->GetFrame());
  }
  // One update of 16 is short of the delay of 30 and two make 32, so the frame changes on every
  // second update.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  s->Update(0);  // paused: no time passes
  EXPECT_EQ(s->GetFrame(), 3);
}

TEST_F(AnimationSpriteTest, ChainsThroughNextNamesInModeTwo) {
  auto s = Make(L"A");
  s->Play(AnimationSprite::kPingPong);
  s->PlayAnimation(L"A", AnimationSprite::kOnceRewindThenNext);
  // A has two frames: the first update shows frame 1, the second rewinds to 0 and in the same step
  // changes to B, which starts on its own frame 0.
  EXPECT_EQ(Frames(*s, 2), (std::vector<int>{1, 0}));
  EXPECT_EQ(s->GetSpriteDef().name, L"B");
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->GetMode(), AnimationSprite::kOnceThenNext);
  // B plays once in kOnceThenNext. It names itself as next, so instead of starting over it stops
  // on its last frame, 2.
  EXPECT_EQ(Frames(*s, 4), (std::vector<int>{1, 2, 2, 2}));
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->GetSpriteDef().name, L"B");
  // B's frames sit at y 32: the last one at x 2 * 16.
  const float* uv = s->GetUVs();
  EXPECT_FLOAT_EQ(uv[0], 32.0f / 128.0f);
  // V runs upwards while sheet rows run downwards, so this is the lower edge of the frame: 32 + 16
  // = 48 rows down, giving 1 - 48 / 64 = 0.25.
  EXPECT_FLOAT_EQ(uv[1], 1.0f - 48.0f / 64.0f);
}

TEST_F(AnimationSpriteTest, AnEmptyNextNameEndsTheChain) {
  auto s = Make(L"ICON");
  s->Play(AnimationSprite::kOnceThenNext);
  Frames(*s, 3);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->GetSpriteDef().name, L"ICON");
  EXPECT_EQ(s->GetFrame(), 0);
}

TEST_F(AnimationSpriteTest, PingPongOnStripsOfOneOrNoFramesStaysOnFrameZero) {
  for (const wchar_t* name : {L"ONE", L"NO_SUCH_ANIMATION"}) {
    auto loop = Make(name);
    loop->Play(AnimationSprite::kPingPong);
    // With one frame or none there is nothing to turn back to, so the index must not step to 1 or
    // below 0 at any turn. Many updates are run to pass through the turn again and again.
    for (int i = 0; i < 50; ++i) {
      loop->Update(30);
      ASSERT_EQ(loop->GetFrame(), 0) << "update " << i << " of " << loop->GetSpriteDef().frameCount
                                     << " frames";
    }
    EXPECT_TRUE(loop->IsPlaying());

    auto once = Make(name);
    once->Play(AnimationSprite::kPingPongOnceThenNext);
    for (int i = 0; i < 4; ++i) once->Update(30);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(once->GetFrame(), 0);
  }
}

TEST_F(AnimationSpriteTest, SetFrameShowsTheSameTexelsAsPlaying) {
  auto played = Make(L"RUN");
  played->Play(AnimationSprite::kLoop);
  Frames(*played, 2);
  auto set = Make(L"RUN");
  set->SetFrame(2);
  EXPECT_EQ(set->GetFrame(), 2);
  // A quad has four corners with two coordinates each, hence 8 floats.
  EXPECT_EQ(std::vector<float>(set->GetUVs(), set->GetUVs() + 8),
            std::vector<float>(played->GetUVs(), played->GetUVs() + 8));
  EXPECT_FLOAT_EQ(set->GetUVs()[0], 36.0f / 128.0f);  // 2 * (16 + 2)
  // Valid frames are 0 to 3; 4 is one past the end and falls back to frame 0.
  set->SetFrame(4);
  EXPECT_EQ(set->GetFrame(), 0);
  EXPECT_FLOAT_EQ(set->GetUVs()[0], 0.0f);
  EXPECT_FALSE(set->IsPlaying());
}
