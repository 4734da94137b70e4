/*
 * Exercises the furnace button's door: a hover plays the opening once and leaves it open, a leave
 * plays it backwards, and a hover during that closing is ignored. The fixture registers the sprite
 * sheet before giving the furnace its sprite, and swaps the sound bank's playback for a recorder,
 * so tests can compare both frames and sounds. Animation time passes only through explicit
 * updates, one frame delay per step, which makes the expected frame sequences exact.
 */
#include "frontend/FurnaceComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/TextureParams.h"
#include "game/SoundBank.h"
#include "game/SoundId.h"
#include "support/RenderScratch.h"

namespace {

// A furnace of four door frames, 40 ms each, and a sound bank that records what it plays.
class FurnaceComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Texture("PD_OP_C_Furnace", 512, 128, 0xFFFFFFFF);
    scratch_.Sheet("PD_OP_C_Furnace", "ANIM ID_FURNACE 40 4 0 0 128 128 0 ID_FURNACE\n");
    SoundBank* bank = SoundBank::GetInstance();
    // The play callback captures this fixture while the bank is a singleton, so TearDown has to
    // clear the callbacks before the fixture dies. The loader can return null because only the id
    // and loop flag of a play are recorded.
    bank->SetLoaderForTesting({[](const std::wstring&) -> Ostrel::Sound* { return nullptr; },
                               [](Ostrel::Sound*) {},
                               [this](int id, bool loop) {
                                 played_.push_back({id, loop});
                               },
                               {}});
    bank->SetEnabled(true);
    Ostrel::TextureParams params;
    furnace_.SetSprite(L"PD_OP_C_Furnace", L"ID_FURNACE", params, true);
  }
  void TearDown() override {
    SoundBank::GetInstance()->SetLoaderForTesting({});
    SoundBank::DestroyInstance();
  }

  // Frame-time steps of 40 ms, collecting the frame shown after each.
  std::vector<int> Run(int steps) {
    std::vector<int> frames;
    for (int i = 0; i < steps; ++i) {
      furnace_.Update(40.0);
      frames.push_back(furnace_.GetFrame());
    }
    return frames;
  }

  struct Played {
    int id;
    bool loop;
    bool operator==(const Played&) const = default;
  };

  Testing::RenderScratch scratch_;
  FurnaceComponent furnace_;
  std::vector<Played> played_;
};

}  // namespace

TEST_F(FurnaceComponentTest, MadeClosedAndIdle) {
  // The component is its own sprite, which is why the tests read frame, mode and delay straight
  // from it.
  EXPECT_EQ(furnace_.GetSprite(), &furnace_);
  EXPECT_EQ(furnace_.GetFrame(), 0);
  EXPECT_FALSE(furnace_.IsPlaying());
  EXPECT_TRUE(played_.empty());
}

TEST_F(FurnaceComponentTest, HoverOpensTheDoorOnceAndHolds) {
  furnace_.OnHoverEnter(nullptr);
  EXPECT_TRUE(furnace_.IsPlaying());
  EXPECT_EQ(furnace_.GetMode(), Ostrel::AnimationSprite::kOnceThenNext);
  EXPECT_EQ(furnace_.GetDelay(), 40) << "the definition's delay";
  EXPECT_EQ(played_, (std::vector<Played>{{SOUND_MENU_SELECT, false}}));
  // Each step crosses one 40 ms delay: frames 1, 2 and 3, after which the last frame holds and
  // playing ends.
  EXPECT_EQ(Run(5), (std::vector<int>{1, 2, 3, 3, 3}));
  EXPECT_FALSE(furnace_.IsPlaying());
}

TEST_F(FurnaceComponentTest, LeaveRunsTheDoorBackFromTheLastFrame) {
  furnace_.OnHoverEnter(nullptr);
  Run(4);
  furnace_.OnHoverLeave(nullptr);
  EXPECT_EQ(furnace_.GetFrame(), 3);
  EXPECT_TRUE(furnace_.IsPlaying());
  EXPECT_EQ(furnace_.GetMode(), Ostrel::AnimationSprite::kPingPongOnceThenNext);
  // The first step after leaving still shows frame 3; the door then moves one frame per step, so
  // it reaches 0 on the fourth step, not the third.
  EXPECT_EQ(Run(5), (std::vector<int>{3, 2, 1, 0, 0}));
  EXPECT_FALSE(furnace_.IsPlaying());
  EXPECT_EQ(played_.size(), 1u) << "leaving plays nothing";
}

TEST_F(FurnaceComponentTest, HoverWhileTheDoorMovesIsIgnored) {
  // Hover, leave at once, hover again before the door has closed: no sound, no reopening.
  furnace_.OnHoverEnter(nullptr);
  furnace_.OnHoverLeave(nullptr);
  Run(2);
  const int frame = furnace_.GetFrame();
  furnace_.OnHoverEnter(nullptr);
  EXPECT_EQ(furnace_.GetFrame(), frame);
  EXPECT_EQ(furnace_.GetMode(), Ostrel::AnimationSprite::kPingPongOnceThenNext);
  EXPECT_EQ(played_.size(), 1u);
  Run(6);
  EXPECT_EQ(furnace_.GetFrame(), 0);
  // Closed again: the next hover opens it with its sound.
  furnace_.OnHoverEnter(nullptr);
  EXPECT_EQ(played_.size(), 2u);
  EXPECT_EQ(furnace_.GetMode(), Ostrel::AnimationSprite::kOnceThenNext);
}

TEST_F(FurnaceComponentTest, ClickPlaysTheDeselectSoundOnly) {
  furnace_.OnClick(nullptr);
  EXPECT_EQ(played_, (std::vector<Played>{{SOUND_MENU_DESELECT, false}}));
  EXPECT_FALSE(furnace_.IsPlaying());
  EXPECT_EQ(furnace_.GetFrame(), 0);
}

// With no sprite set there is no last frame to start the closing from, so the frame must stay at 0
// and not turn negative.
TEST_F(FurnaceComponentTest, WithoutASheetLeavingStaysOnFrameZero) {
  FurnaceComponent bare;
  bare.OnHoverEnter(nullptr);
  bare.OnHoverLeave(nullptr);
  EXPECT_EQ(bare.GetFrame(), 0);
  for (int i = 0; i < 4; ++i) bare.Update(40.0);
  EXPECT_GE(bare.GetFrame(), 0);
}
