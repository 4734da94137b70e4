// The menus' pointer pick: names to indexes, children and running effects keep the index,
// hover and click reach the component under the pointer, checked look-ups by kind.

#include "frontend/MenuPointerPick.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/effects/SlideEffect.h"
#include "engine/input/InputManager.h"
#include "engine/input/Mouse.h"
#include "engine/render/ColorSprite.h"
#include "engine/ui/ImageComponent.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

namespace {

// Probe and the test's hooks append to this one log, so a test can check the order of hook calls
// against component calls. SetUp and At both clear it.
std::vector<std::string> g_calls;

// The component is its own sprite: GetSprite returns this, so the size and position set on a Probe
// are the area the pointer is tested against.
class Probe : public Ostrel::ComponentBase, public Ostrel::ColorSprite {
 public:
  Ostrel::SpriteBase* GetSprite() override { return this; }
  void OnHoverEnter(Ostrel::InputManager*) override { g_calls.push_back("enter " + GetName()); }
  void OnHoverLeave(Ostrel::InputManager*) override { g_calls.push_back("leave " + GetName()); }
  void OnClick(Ostrel::InputManager*) override { g_calls.push_back("click " + GetName()); }
};

class MenuPointerPickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    a_ = Add("a", 0.0f);
    auto icon = std::make_unique<Ostrel::ColorSprite>();
    icon->SetSize(20.0f, 20.0f);
    icon->SetPosition({0.0f, 0.0f, 6.0f});  // in front of its component
    a_->AddChild(std::move(icon), "icon");
    a_->SortChildren();  // as the first Render does
    b_ = Add("b", 200.0f);
    Add("unlisted", 400.0f);
    hooks_.indexOf = [](const std::string& name) -> std::optional<int32_t> {
      if (name == "a") return 0;
      if (name == "b") return 1;
      return std::nullopt;
    };
    hooks_.left = [](int32_t index) { g_calls.push_back("left " + std::to_string(index)); };
    hooks_.entered = [](int32_t index) { g_calls.push_back("entered " + std::to_string(index)); };
  }

  // The UI manager owns the probe, and the returned pointer is only borrowed from it. Position is
  // the centre: "a" at x 0 and 100 wide covers -50 to 50, "b" at 200 covers 150 to 250.
  Probe* Add(const std::string& name, float x) {
    auto probe = std::make_unique<Probe>();
    probe->SetSize(100.0f, 100.0f);
    probe->SetPosition({x, 0.0f, 5.0f});
    return ui_.AddComponent(std::move(probe), name);
  }

  // One frame's pick at (x, y); the calls it made.
  std::vector<std::string> At(float x, float y) {
    g_calls.clear();
    input_.GetMouse()->x = static_cast<int32_t>(x);
    input_.GetMouse()->y = static_cast<int32_t>(y);
    pick_.Track(ui_, &input_, hooks_);
    return g_calls;
  }

  using Calls = std::vector<std::string>;
  Testing::FakeClock clock_;
  Ostrel::InputManager input_{nullptr, false};
  Ostrel::UIManager ui_;
  MenuPointerPick pick_;
  MenuPointerPick::Hooks hooks_;
  Probe* a_ = nullptr;
  Probe* b_ = nullptr;
};

TEST_F(MenuPointerPickTest, WalkOverTheComponents) {
  struct Step {
    const char* what;
    float x, y;
    int32_t index;
    Ostrel::ComponentBase* hovered;
    Calls calls;
  };
  // Each step starts from the state the one before it left, so the order matters. The icon, 20
  // wide at the centre of "a", is hit at (0, 0) but not at (0, 40). Hitting it from outside makes
  // no calls and leaves the index at -1, yet the next miss reports "left -1" once more.
  const std::vector<Step> steps = {
      {"onto a", 0, 40, 0, a_, {"left -1", "enter a", "entered 0"}},
      {"a again", 10, 40, 0, a_, {}},
      {"its child keeps a", 0, 0, 0, a_, {}},
      {"an unlisted name keeps a", 400, 0, 0, a_, {}},
      {"onto b", 200, 0, 1, b_, {"left 0", "leave a", "enter b", "entered 1"}},
      {"off everything", 1000, 1000, -1, nullptr, {"left 1", "leave b"}},
      {"the child from outside", 0, 0, -1, nullptr, {}},
      {"off again", 1000, 1000, -1, nullptr, {"left -1"}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(At(step.x, step.y), step.calls) << step.what;
    EXPECT_EQ(pick_.GetIndex(), step.index) << step.what;
    EXPECT_EQ(pick_.GetHovered(), step.hovered) << step.what;
  }
}

TEST_F(MenuPointerPickTest, RunningEffectsKeepTheIndex) {
  At(200, 0);
  ASSERT_EQ(pick_.GetIndex(), 1);
  // The slide starts and ends where "a" already stands, so the pointer at (0, 40) is over "a"
  // throughout. The clock is not advanced, so the effect is still running and is what keeps "b"
  // picked.
  a_->AddEffect(std::make_unique<Ostrel::SlideEffect>(a_, Ostrel::Vector3{0, 0, 5}, Ostrel::Vector3{0, 0, 5},
                                                      400.0f, 0.0f));
  EXPECT_EQ(At(0, 40), Calls{});
  EXPECT_EQ(pick_.GetIndex(), 1);
  EXPECT_EQ(pick_.GetHovered(), b_);
}

TEST_F(MenuPointerPickTest, ClickReachesTheHoveredComponentOnlyOnAPress) {
  EXPECT_EQ(pick_.Click(&input_), -1);  // nothing hovered
  At(200, 0);
  g_calls.clear();
  EXPECT_EQ(pick_.Click(&input_), -1);  // no press
  input_.GetMouse()->pressed[0] = 1;
  EXPECT_EQ(pick_.Click(&input_), 1);
  EXPECT_EQ(g_calls, Calls{"click b"});
  // The press is still set here, so the -1 from the last Click comes from Reset having dropped the
  // hovered component.
  pick_.Reset();
  EXPECT_EQ(pick_.GetIndex(), -1);
  EXPECT_EQ(pick_.GetHovered(), nullptr);
  EXPECT_EQ(pick_.Click(&input_), -1);
}

TEST_F(MenuPointerPickTest, EnteringCanRefuseTheHoverEnter) {
  // Refuses only index 1 with a component found. The refusal drops "enter b" from the calls, while
  // the entered hook still runs and the component still counts as hovered.
  hooks_.entering = [](int32_t index, Ostrel::ComponentBase* found) {
    return index != 1 || found == nullptr;
  };
  EXPECT_EQ(At(200, 0), (Calls{"left -1", "entered 1"}));
  EXPECT_EQ(pick_.GetHovered(), b_);  // still the one a leave and a click reach
  EXPECT_EQ(At(1000, 1000), (Calls{"left 1", "leave b"}));
}

TEST_F(MenuPointerPickTest, FindAsChecksTheKind) {
  // The capture must exist before the look-ups, as the mismatch of kind is expected to be logged
  // as well as answered with null.
  Testing::LogCapture log;
  EXPECT_EQ(MenuPointerPick::FindAs<Probe>(ui_, "a"), a_);
  EXPECT_EQ(MenuPointerPick::FindAs<Ostrel::ImageComponent>(ui_, "a"), nullptr);
  EXPECT_TRUE(log.Contains("Component a is not of the expected kind."));
  EXPECT_EQ(MenuPointerPick::FindAs<Probe>(ui_, "missing"), nullptr);
}

}  // namespace
