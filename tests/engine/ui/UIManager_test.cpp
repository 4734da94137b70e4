/*
 * Checks how the UI manager orders, finds, picks, updates and deletes its components, using boxes
 * that count what the pointer does to them. Boxes are placed by their centre in scene units, with
 * the origin in the middle of the viewport and y up, while the mouse works in window pixels with y
 * down. Components are handed over as unique_ptr, so tests take a plain pointer before the move
 * and use it only while the manager still holds the component. Deletions are followed through a
 * counter that belongs to the test.
 */
#include "engine/ui/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

#include "engine/input/InputManager.h"
#include "engine/render/ColorSprite.h"
#include "engine/render/RenderCaps.h"
#include "engine/ui/ComponentBase.h"
#include "engine/ui/ComponentGroup.h"
#include "support/LogCapture.h"
#include "support/PointerHover.h"
#include "support/UpdateWalkCases.h"

using namespace Ostrel;

namespace {

// A coloured box that records what the pointer did to it.
class Box : public ComponentBase, public ColorSprite {
 public:
  // The optional counter is borrowed and must outlive the box, whose destructor raises it; with
  // null nothing is counted.
  Box(float px, float py, float pz, float w, float h, int* deletions = nullptr) : deletions_(deletions) {
    SpriteBase::SetPosition({px, py, pz});
    SpriteBase::SetSize(w, h);
  }
  ~Box() override {
    if (deletions_) ++*deletions_;
  }
  // Component and sprite are one object, so the manager's sprite calls act on the box itself.
  SpriteBase* GetSprite() override { return this; }
  void OnHoverEnter(InputManager*) override { ++enters; }
  void OnHoverLeave(InputManager*) override { ++leaves; }
  void OnClick(InputManager*) override { ++clicks; }
  int enters = 0, leaves = 0, clicks = 0;

 private:
  int* deletions_;
};

class UIManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The size fixes the centre at pixel (512, 384), on which the mouse positions in the pointer
    // test are based.
    RenderCaps::GetInstance()->viewportWidth = 1024;
    RenderCaps::GetInstance()->viewportHeight = 768;
  }
  void TearDown() override { RenderCaps::DestroyInstance(); }
  // GetAt runs in drawing order, so the first name is the one furthest back.
  std::vector<std::string> DrawOrder() {
    std::vector<std::string> names;
    for (size_t i = 0; i < ui_.GetCount(); ++i) names.push_back(ui_.GetAt(i)->GetSprite()->GetName());
    return names;
  }

  UIManager ui_;
};

}  // namespace

TEST_F(UIManagerTest, DrawsByZThenOrderOfAttachmentAndPicksTheTopmost) {
  // Attached out of z order on purpose. "low" and "aside" share z 0, and "mid" and "mid2" share z
  // 1, so those pairs show that ties keep the order of attachment.
  ui_.AddComponent(std::make_unique<Box>(0, 0, 2, 100, 100), "high");
  ui_.AddComponent(std::make_unique<Box>(0, 0, 0, 100, 100), "low");
  ui_.AddComponent(std::make_unique<Box>(0, 0, 1, 100, 100), "mid");
  ui_.AddComponent(std::make_unique<Box>(0, 0, 1, 100, 100), "mid2");
  ui_.AddComponent(std::make_unique<Box>(300, 0, 0, 100, 100), "aside");
  EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"low", "aside", "mid", "mid2", "high"}));

  PickResult top = ui_.PickComponent(10, 10);
  EXPECT_EQ(top.name, "high");
  // The index counts components passed over from the top down; it is not a position for GetAt.
  EXPECT_EQ(top.index, 0);
  EXPECT_EQ(top.owner, nullptr);

  // A hidden component cannot be hit but is still counted, which is why the next pick has index 1.
  ui_.FindComponent("high")->GetSprite()->SetVisible(false);
  PickResult mid = ui_.PickComponent(10, 10);
  EXPECT_EQ(mid.name, "mid2");  // equal z: the later one wins
  EXPECT_EQ(mid.index, 1);      // one component passed over above it
  EXPECT_EQ(mid.hit, ui_.FindComponent("mid2")->GetSprite());

  EXPECT_EQ(ui_.PickComponent(300, 0).name, "aside");
  // The box is centred on 300 and 100 wide, so it reaches from 250 to 350, and 350 itself is
  // outside.
  EXPECT_EQ(ui_.PickComponent(350, 0).index, -1);  // on the edge: no hit
  const PickResult none = ui_.PickComponent(-400, 300);
  EXPECT_EQ(none.name, "");
  EXPECT_EQ(none.hit, nullptr);
  EXPECT_EQ(none.owner, nullptr);
  EXPECT_EQ(none.index, -1);
}

TEST_F(UIManagerTest, AHitOnAChildNamesTheChildAndItsOwner) {
  auto ownedGroup = std::make_unique<ComponentGroup>();
  ComponentGroup* group = ownedGroup.get();
  group->SpriteBase::SetPosition({100, 100, 5});
  auto ownedKnob = std::make_unique<ColorSprite>();
  ColorSprite* knob = ownedKnob.get();
  // Relative to the group: 100 + 20 and 100 + 0 put the knob at (120, 100), where the pick is
  // made.
  knob->SpriteBase::SetPosition({20, 0, 6});
  knob->SetSize(10, 10);
  group->AddChild(std::move(ownedKnob), "knob");
  ui_.AddComponent(std::move(ownedGroup), "slider");
  ui_.AddComponent(std::make_unique<Box>(0, 0, 0, 1000, 1000), "back");
  ui_.Update(0.0);  // a frame sorts the children into their draw lists

  PickResult pick = ui_.PickComponent(120, 100);
  EXPECT_EQ(pick.name, "knob");
  EXPECT_EQ(pick.hit, knob);
  EXPECT_EQ(pick.owner, group);
  EXPECT_EQ(pick.index, 0);
  // The group itself is not hit at this point either, so the pick falls through to "back" and
  // counts the slider as passed over.
  knob->hitTestable = false;
  pick = ui_.PickComponent(120, 100);
  EXPECT_EQ(pick.name, "back");
  EXPECT_EQ(pick.index, 1);
}

TEST_F(UIManagerTest, NamesLookUpsAndRemoval) {
  Testing::LogCapture log;
  int deletions = 0;
  auto ownedFirst = std::make_unique<Box>(0, 0, 0, 10, 10, &deletions);
  Box* first = ownedFirst.get();
  ui_.AddComponent(std::move(ownedFirst), "button");
  // A duplicate name is logged but the component is still attached; look-ups by that name return
  // the earlier one.
  ui_.AddComponent(std::make_unique<Box>(0, 0, 1, 10, 10, &deletions), "button");
  EXPECT_TRUE(log.Contains("(ERROR) Attaching a component with a name that already exists: button\r\n"));
  EXPECT_EQ(ui_.GetCount(), 2u);
  EXPECT_EQ(ui_.FindComponent("button"), first);

  auto ownedUnnamed = std::make_unique<Box>(0, 0, 0, 10, 10, &deletions);
  Box* unnamed = ownedUnnamed.get();
  ui_.AddComponent(std::move(ownedUnnamed), "");
  const std::string name = unnamed->GetName();
  ASSERT_EQ(name.rfind("component", 0), 0u);
  EXPECT_GT(name.size(), std::string("component").size());
  // The generated name is "component" followed by upper-case hex digits; 9 is the length of that
  // prefix.
  EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 9), std::string::npos);

  ui_.AddComponent(nullptr, "nothing");
  EXPECT_EQ(ui_.GetCount(), 3u);

  // Emptied so that the exact comparison below sees only the line from the failed look-up.
  log.Clear();
  EXPECT_EQ(ui_.FindComponent("missing"), nullptr);
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"(ERROR) Failed to find component with name missing.\r\n"}));

  ui_.RemoveComponent("button");  // the first one only
  EXPECT_EQ(deletions, 1);
  EXPECT_NE(ui_.FindComponent("button"), nullptr);
  // An unknown name removes nothing: three components less the one removed above leaves two.
  ui_.RemoveComponent("missing");
  EXPECT_EQ(ui_.GetCount(), 2u);
  // The manager outlives the local counter, so the boxes must be deleted before the test returns.
  // One earlier deletion and two here make three.
  ui_.Clear();
  EXPECT_EQ(deletions, 3);
  EXPECT_EQ(ui_.GetCount(), 0u);
}

TEST_F(UIManagerTest, HiddenComponentsAreUpdatedButNotPicked) {
  auto ownedBox = std::make_unique<Box>(0, 0, 0, 50, 50);
  Box* box = ownedBox.get();
  box->velocityX = 0.5f;
  box->SetVisible(false);
  ui_.AddComponent(std::move(ownedBox), "ghost");
  ui_.Update(16.0);
  // 0.5 per ms over 16 ms moves the box 8 units. The pick below aims at this new centre, so only
  // being hidden can make it miss.
  EXPECT_FLOAT_EQ(box->x, 8.0f);
  EXPECT_EQ(ui_.PickComponent(8, 0).index, -1);
}

TEST_F(UIManagerTest, PointerHoverAndClickByNameUnderTheMouse) {
  InputManager input(nullptr, false);
  Mouse* mouse = input.GetMouse();
  auto ownedPlay = std::make_unique<Box>(0, 100, 1, 200, 50);
  Box* play = ownedPlay.get();
  auto ownedQuit = std::make_unique<Box>(0, -100, 1, 200, 50);
  Box* quit = ownedQuit.get();
  ui_.AddComponent(std::move(ownedPlay), "play");
  ui_.AddComponent(std::move(ownedQuit), "quit");
  Testing::PointerHover pointer;

  // Window y 284 lies 100 pixels above the centre, which is y 100 in the scene.
  mouse->SetPosition(512, 384 - 100);  // window pixels, y down: over "play"
  pointer.Track(ui_, &input);
  EXPECT_EQ(play->enters, 1);
  pointer.Track(ui_, &input);  // still there: no second enter
  EXPECT_EQ(play->enters, 1);
  mouse->pressed[0] = 1;
  pointer.Track(ui_, &input);
  EXPECT_EQ(play->clicks, 1);
  // The press must not last into the next Track, or "quit" would receive a click as the pointer
  // arrives.
  mouse->EndFrame();

  // One Track call reports both the leave of the old box and the enter of the new one.
  mouse->SetPosition(512 + 50, 384 + 100);  // over "quit"
  pointer.Track(ui_, &input);
  EXPECT_EQ(play->leaves, 1);
  EXPECT_EQ(quit->enters, 1);
  mouse->SetPosition(10, 10);  // nothing there
  pointer.Track(ui_, &input);
  EXPECT_EQ(quit->leaves, 1);
  EXPECT_EQ(quit->clicks, 0);
}

TEST_F(UIManagerTest, TheUpdateWalkSeesTheComponentsAsTheyWereWhenItBegan) {
  using Probe = Testing::WalkProbe<ComponentGroup>;
  // The walk cases are shared, so these small functions tell them how to add, remove, update and
  // count on this manager.
  Testing::UpdateWalk<UIManager, Probe> walk;
  walk.noun = "component";
  walk.add = [](UIManager& ui, std::unique_ptr<Probe> probe, const std::string& name) {
    ui.AddComponent(std::move(probe), name);
  };
  walk.remove = [](UIManager& ui, const std::string& name) { ui.RemoveComponent(name); };
  walk.update = [](UIManager& ui) { ui.Update(16); };
  walk.count = [](UIManager& ui) { return ui.GetCount(); };
  // Deleted in order of deletion: the last first.
  Testing::RunUpdateWalkCases(
      walk, {{"clears the list",
              [](UIManager& ui, Testing::WalkCounts*, std::vector<std::string>*) { ui.Clear(); },
              {{"a", 1}, {"b", 1}},
              {{"a", 1}, {"b", 1}},
              {"c", "b", "a"}}});
}
