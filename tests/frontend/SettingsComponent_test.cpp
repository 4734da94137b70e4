/*
 * Checks a menu setting that shows one of several option texts, moves to the next on a click and
 * reports the new index through a callback. The tests call the component directly, without a
 * screen or pointer. Record collects the reports in g_reported, which outlives a single test and
 * so is cleared before each use. A font has to be set for the text to appear, while the index and
 * callback work without one.
 */
#include "frontend/SettingsComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/LogCapture.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

namespace {

std::vector<int32_t> g_reported;
// A plain function carries no data of its own, so the reports go to the vector above.
void Record(int32_t index) { g_reported.push_back(index); }

class SettingsComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Texture("PD_Font", 1024, 16, 0xFFFFFFFF);
    // The glyphs cover just the letters of the options used here: ON, OFF, a, b and c.
    scratch_.Font("PD_Font", Testing::MakeFixedGlyphFile(L"ONFabc", 10, 16));
    g_reported.clear();
    setting_.SetFont(L"PD_Font");
    setting_.SetOptions({L"ON", L"OFF"});
    setting_.SetCallback(&Record);
  }

  // Declared before the setting and therefore destroyed after it, so the font outlives the
  // component that uses it.
  Testing::RenderScratch scratch_;
  SettingsComponent setting_;
};

}  // namespace

TEST_F(SettingsComponentTest, StartsEmptyAtIndexZeroAndDim) {
  SettingsComponent fresh;
  EXPECT_TRUE(fresh.GetOptions().empty());
  EXPECT_EQ(fresh.GetSelected(), 0);
  EXPECT_FLOAT_EQ(fresh.GetAlpha(), 0.6f);
  // The component is its own sprite.
  EXPECT_EQ(fresh.GetSprite(), &fresh);
}

TEST_F(SettingsComponentTest, HoverAndClickTable) {
  // Selecting reports as well, so the list is cleared afterwards and the table starts from an
  // empty one.
  setting_.SetSelected(0);
  g_reported.clear();
  struct Step {
    const char* what;
    int index;
    const wchar_t* text;
    float alpha;
    std::vector<int32_t> reported;
  };
  // The reports pile up, so each row lists everything since the start. Hovering changes only the
  // alpha, a click moves on and wraps from 1 to 0, and the last click, made without a hover, still
  // counts but leaves the text dim.
  const Step steps[] = {
      {"hover", 0, L"ON", 1.0f, {}},         {"click", 1, L"OFF", 1.0f, {1}},
      {"click", 0, L"ON", 1.0f, {1, 0}},     {"leave", 0, L"ON", 0.6f, {1, 0}},
      {"click", 1, L"OFF", 0.6f, {1, 0, 1}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const std::string what = s.what;
    if (what == "hover") setting_.OnHoverEnter(nullptr);
    if (what == "leave") setting_.OnHoverLeave(nullptr);
    if (what == "click") setting_.OnClick(nullptr);
    EXPECT_EQ(setting_.GetSelected(), s.index);
    EXPECT_EQ(setting_.GetText(), s.text);
    EXPECT_FLOAT_EQ(setting_.GetAlpha(), s.alpha);
    EXPECT_EQ(g_reported, s.reported);
  }
}

TEST_F(SettingsComponentTest, SetSelectedShowsReportsAndDims) {
  // Raises the alpha to 1, so the 0.6 below can only come from SetSelected.
  setting_.OnHoverEnter(nullptr);
  setting_.SetSelected(1);
  EXPECT_EQ(setting_.GetText(), L"OFF");
  EXPECT_EQ(g_reported, std::vector<int32_t>{1}) << "building a page calls the callback once";
  EXPECT_FLOAT_EQ(setting_.GetAlpha(), 0.6f);
}

TEST_F(SettingsComponentTest, ThreeOptionsWrapAround) {
  setting_.SetOptions({L"a", L"b", L"c"});
  setting_.SetSelected(2);
  setting_.SelectNext();
  EXPECT_EQ(setting_.GetSelected(), 0);
  EXPECT_EQ(setting_.GetText(), L"a");
  // The 2 is from SetSelected and the 0 from the step past the last option.
  EXPECT_EQ(g_reported, (std::vector<int32_t>{2, 0}));
}

TEST_F(SettingsComponentTest, WithoutACallbackOnlyTheTextChanges) {
  setting_.SetCallback(nullptr);
  setting_.SetSelected(1);
  setting_.SelectNext();
  EXPECT_EQ(setting_.GetText(), L"ON");
  EXPECT_TRUE(g_reported.empty());
}

TEST_F(SettingsComponentTest, IndexOutsideTheListOrNoOptionsIsRefused) {
  Testing::LogCapture log;
  // Starting from a valid index other than 0 shows that a refused one keeps the old selection and
  // does not reset it.
  setting_.SetSelected(1);
  g_reported.clear();
  setting_.SetSelected(2);
  setting_.SetSelected(-1);
  EXPECT_EQ(setting_.GetSelected(), 1);
  EXPECT_EQ(setting_.GetText(), L"OFF");
  EXPECT_TRUE(g_reported.empty());
  EXPECT_TRUE(log.Contains("option 2 is not one of its 2 options"));

  SettingsComponent empty;
  empty.SetCallback(&Record);
  // With no options there is nothing to move to, so the index stays 0 and the callback is not
  // called.
  empty.SelectNext();
  empty.OnClick(nullptr);
  EXPECT_EQ(empty.GetSelected(), 0);
  EXPECT_TRUE(g_reported.empty());
}

// Setting the text fails and is logged, but the step from 1 back to 0 is made and reported all the
// same.
TEST(SettingsComponentNoFontTest, WithoutAFontTheIndexAndCallbackStillCount) {
  Testing::RenderScratch scratch;
  g_reported.clear();
  Testing::LogCapture log;
  SettingsComponent setting;
  setting.SetOptions({L"ON", L"OFF"});
  setting.SetCallback(&Record);
  setting.SetSelected(1);
  setting.SelectNext();
  EXPECT_EQ(setting.GetSelected(), 0);
  EXPECT_EQ(g_reported, (std::vector<int32_t>{1, 0}));
  EXPECT_TRUE(log.Contains("Unable to set text on TextSprite. Font is missing!"));
}
