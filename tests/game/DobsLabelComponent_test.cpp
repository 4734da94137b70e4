/*
 * Runs a heading made of separate letter sprites through its whole course and checks where the
 * letters are at each stage. Show sends them, last letter first, from the component's line to a
 * target height, where they bob; a heading that does not stay then flies off and is laid out
 * again, while a staying one bobs until Hide. Time passes only when a test moves the fake clock
 * and calls Update, so the two must advance by the same amount.
 */
#include "game/DobsLabelComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/FakeClock.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

namespace {

// Heading letters 20 texels wide (14 units at the letters' scale 0.7), on a clock the test moves.
class DobsLabelComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Texture("PD_Heading_Font", 1024, 32, 0xFFFFFFFF);
    scratch_.Font("PD_Heading_Font", Testing::MakeFixedGlyphFile(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 20, 32));
  }

  // The letters are built around zero, and take up this x and y at Show or Hide. A fresh or
  // re-texted label therefore has its letters at y 0, not -600.
  std::unique_ptr<DobsLabelComponent> Make(const std::wstring& text, bool stay, float x = 0, float y = -600) {
    auto label = std::make_unique<DobsLabelComponent>(text, stay);
    label->SetPosition({x, y, 10.0f});
    return label;
  }

  // Steps the clock and the label by 10 ms until done() holds; the time it took, or -1.
  template <typename Done>
  int StepUntil(DobsLabelComponent& label, Done done, int limit = 20000) {
    for (int t = 0; t <= limit; t += 10) {
      // Testing before stepping gives 0 when the condition already holds. Otherwise the result is
      // the end of the first step that shows it, so a movement beginning at 250 ms is reported as
      // 260.
      if (done()) return t;
      clock_.Advance(10);
      label.Update(10.0);
    }
    return -1;
  }

  Testing::FakeClock clock_{5000};
  Testing::RenderScratch scratch_;
};

}  // namespace

TEST_F(DobsLabelComponentTest, BuildsHiddenLettersCentredOnZero) {
  auto label = Make(L"ABC", false);
  EXPECT_EQ(label->GetSprite(), label.get());
  ASSERT_EQ(label->GetLetterCount(), 3u);
  EXPECT_FALSE(label->IsShowing());
  // Three letters of 14 units make a row 42 wide, so the left edges start at -21 and follow 14
  // apart.
  const float xs[] = {-21.0f, -7.0f, 7.0f};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Ostrel::TextSprite* letter = label->GetLetter(i);
    EXPECT_EQ(letter->GetText(), std::wstring(1, L"ABC"[i]));
    EXPECT_EQ(letter->GetFontName(), L"PD_Heading_Font");
    EXPECT_FLOAT_EQ(letter->GetTextScale(), 0.7f);
    EXPECT_EQ(letter->GetAnchorH(), 0);
    EXPECT_EQ(letter->GetAnchorV(), 1);
    EXPECT_FALSE(letter->IsVisible());
    EXPECT_NEAR(letter->x, xs[i], 1e-4);
    EXPECT_FLOAT_EQ(letter->y, 0.0f);
    EXPECT_FLOAT_EQ(letter->z, 10.0f);
    EXPECT_EQ(letter->GetParent(), nullptr) << "letters are not children";
  }
  EXPECT_TRUE(label->GetChildren().empty());
}

TEST_F(DobsLabelComponentTest, OneLetterTimeline) {
  auto label = Make(L"A", false);
  Ostrel::TextSprite* a = label->GetLetter(0);
  // The first argument is the height to slide to, the second a delay in ms. The letter waits 200 +
  // 50 ms and is still on the line at 250, so the first step that sees it move is 260; its arrival
  // at 650 comes 390 ms after that.
  label->Show(100.0f, 200.0f);
  EXPECT_TRUE(label->IsShowing());
  EXPECT_TRUE(a->IsVisible());
  EXPECT_FLOAT_EQ(a->y, -600.0f) << "starts on the component's line";
  // The slide starts at delay + 50 ms and takes 400 ms.
  EXPECT_EQ(StepUntil(*label, [&] { return a->y > -600.0f; }), 260);
  EXPECT_EQ(StepUntil(*label, [&] { return a->y >= 100.0f; }), 390);
  EXPECT_FLOAT_EQ(a->y, 100.0f);
  // Bobbing starts 150 ms after the arrival, ends, then the fly-off begins 150 ms later.
  const int bob = StepUntil(*label, [&] { return a->y != 100.0f; });
  EXPECT_GE(bob, 150);
  EXPECT_LE(bob, 170);
  EXPECT_TRUE(label->IsShowing());
  // The letter rests at x -7, so passing 0 means it has gone 7 units to the right. The time
  // counted here also includes the rest of the bobbing.
  const int flyStart = StepUntil(*label, [&] { return a->x > 0.0f; });
  EXPECT_GT(flyStart, 150);
  // Laid out again: back on the component's line, visible, and the next Show is taken.
  EXPECT_GE(StepUntil(*label, [&] { return !label->IsShowing(); }), 0);
  EXPECT_FLOAT_EQ(a->y, -600.0f);
  EXPECT_NEAR(a->x, -7.0f, 1e-4);
  EXPECT_TRUE(a->IsVisible());
  label->Update(10.0);  // the finished fly-off goes at the next update
  EXPECT_EQ(a->GetEffectCount(), 0u);
}

TEST_F(DobsLabelComponentTest, LastLetterStartsFirst) {
  auto label = Make(L"ABC", false);
  label->Show(0.0f, 0.0f);
  // Letter i slides after (3 - i) x 50 ms.
  int starts[3] = {-1, -1, -1};
  for (int t = 10; t <= 400; t += 10) {
    clock_.Advance(10);
    label->Update(10.0);
    for (int i = 0; i < 3; ++i)
      if (starts[i] < 0 && label->GetLetter(i)->y > -600.0f) starts[i] = t;
  }
  // The delays are 50, 100 and 150 ms, and movement shows one 10 ms step later.
  EXPECT_EQ(starts[2], 60);
  EXPECT_EQ(starts[1], 110);
  EXPECT_EQ(starts[0], 160);
}

TEST_F(DobsLabelComponentTest, ShowWhileShowingDoesNothing) {
  auto label = Make(L"AB", false);
  label->Show(0.0f, 0.0f);
  // Waiting until the slide is under way makes a restart visible: it would add effects or put y
  // back to -600.
  StepUntil(*label, [&] { return label->GetLetter(0)->y > -600.0f; });
  const size_t effects = label->GetLetter(0)->GetEffectCount();
  const float y = label->GetLetter(0)->y;
  label->Show(300.0f, 0.0f);
  EXPECT_EQ(label->GetLetter(0)->GetEffectCount(), effects);
  EXPECT_FLOAT_EQ(label->GetLetter(0)->y, y) << "not put back on the line";
  StepUntil(*label, [&] { return !label->IsShowing(); });
  label->Show(300.0f, 0.0f);
  EXPECT_TRUE(label->IsShowing()) << "taken once the row is laid out again";
}

TEST_F(DobsLabelComponentTest, StayingHeadingBobsUntilHidden) {
  auto label = Make(L"AB", true, 50.0f, -600.0f);
  label->Show(200.0f, 0.0f);
  // A condition that never holds runs the label for the whole limit, about 10 s, and yields -1.
  EXPECT_EQ(StepUntil(
                *label, [] { return false; }, 10000),
            -1);
  EXPECT_TRUE(label->IsShowing());
  EXPECT_LT(label->GetLetter(0)->x, 1000.0f) << "never flies off";
  EXPECT_GT(label->GetLetter(0)->GetEffectCount(), 0u) << "still bobbing";
  label->Hide();
  EXPECT_FALSE(label->IsShowing());
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(label->GetLetter(i)->GetEffectCount(), 0u);
    EXPECT_FLOAT_EQ(label->GetLetter(i)->y, -600.0f);
    EXPECT_TRUE(label->GetLetter(i)->IsVisible());
  }
  // Two letters are 28 wide, so around x 50 they start at 36 and 50.
  EXPECT_NEAR(label->GetLetter(0)->x, 50.0f - 14.0f, 1e-4) << "laid out on the component's x";
  EXPECT_NEAR(label->GetLetter(1)->x, 50.0f, 1e-4);
}

TEST_F(DobsLabelComponentTest, SetTextWhileShowingReplacesTheLetters) {
  auto label = Make(L"ABC", false);
  label->Show(0.0f, 0.0f);
  StepUntil(*label, [&] { return label->GetLetter(0)->y > -600.0f; });
  label->SetText(L"XY");
  EXPECT_FALSE(label->IsShowing());
  ASSERT_EQ(label->GetLetterCount(), 2u);
  EXPECT_EQ(label->GetText(), L"XY");
  EXPECT_FALSE(label->GetLetter(0)->IsVisible());
  EXPECT_EQ(label->GetLetter(0)->GetEffectCount(), 0u);
  EXPECT_NEAR(label->GetLetter(0)->x, -14.0f, 1e-4);
  EXPECT_FLOAT_EQ(label->GetLetter(0)->y, 0.0f);
  // The old letters' callbacks are gone with them; the new heading runs its own course.
  label->Show(0.0f, 0.0f);
  EXPECT_GE(StepUntil(*label, [&] { return !label->IsShowing(); }), 0);
}

TEST_F(DobsLabelComponentTest, EmptyTextShowsUntilHiddenAndHoverDoesNothing) {
  auto label = Make(L"", false);
  EXPECT_EQ(label->GetLetterCount(), 0u);
  // With no letters there is no fly-off to end the showing, so Hide has to, even though stay is
  // false.
  label->Show(0.0f, 0.0f);
  EXPECT_TRUE(label->IsShowing());
  label->OnHoverEnter(nullptr);
  label->OnClick(nullptr);
  label->OnHoverLeave(nullptr);
  label->Update(10.0);
  label->Hide();
  EXPECT_FALSE(label->IsShowing());
}

TEST_F(DobsLabelComponentTest, FiveLettersArriveInTurn) {
  auto label = Make(L"ABCDE", false);
  label->Show(-100.0f, 300.0f);
  // Letter i arrives at delay + (5 - i) x 50 + 400 ms; letter 0, the last, at 300 + 250 + 400.
  int arrivals[5] = {-1, -1, -1, -1, -1};
  for (int t = 10; t <= 1000; t += 10) {
    clock_.Advance(10);
    label->Update(10.0);
    // Only the first crossing is kept: letter 4 arrives at 750 and may be bobbing by 900, before
    // letter 0 arrives at 950.
    for (int i = 0; i < 5; ++i)
      if (arrivals[i] < 0 && label->GetLetter(i)->y >= -100.0f) arrivals[i] = t;
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(arrivals[i], 300 + (5 - i) * 50 + 400) << i;
  EXPECT_TRUE(label->IsShowing());
}
