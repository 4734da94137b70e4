/*
 * Tests what sprites share: colours read from hex text, the quad, the ordered tree of children,
 * hit tests, and effects that run during an update. Children are attached with a z, and an Update
 * is run before the tests look at the order, the behind and in-front lists or the hits. Small
 * counting effects report through pointers to a test's local variables, which shows when an effect
 * runs and when it is deleted. Several cases change the tree or the effect list in the middle of
 * an update, where the order of work matters most.
 */
#include "engine/render/SpriteBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <utility>

#include "engine/render/ColorSprite.h"
#include "engine/render/EffectBase.h"
#include "engine/render/SpriteGroup.h"
#include "engine/render/UniqueName.h"
#include "support/LogCapture.h"
#include "support/UpdateWalkCases.h"

using namespace Ostrel;

namespace {

std::vector<std::string> Names(const std::vector<SpriteBase*>& list) {
  std::vector<std::string> names;
  for (SpriteBase* s : list) names.push_back(s->GetName());
  return names;
}

// The z is set before the sprite is attached, because attaching is what makes the parent take note
// of it.
std::unique_ptr<SpriteBase> At(float z) {
  auto s = std::make_unique<SpriteGroup>();
  s->z = z;
  return s;
}

// Counts its updates and deletions; goes inactive after a given number of updates.
class CountingEffect : public EffectBase {
 public:
  // `updates` is written without a check and must not be null; `deleted` may be. Both must outlive
  // the effect.
  CountingEffect(int* updates, int* deleted, int lifetime, std::function<void()> onUpdate = {})
      : updates_(updates), deleted_(deleted), lifetime_(lifetime), onUpdate_(std::move(onUpdate)) {}
  ~CountingEffect() override {
    if (deleted_) ++*deleted_;
  }
  void Update() override {
    ++*updates_;
    if (onUpdate_) onUpdate_();
    // Runs after the callback, which may clear the owner's effects, so this object must still be
    // alive here. With a lifetime of 2, the second update makes it 0 and the effect goes inactive.
    if (--lifetime_ <= 0) active_ = false;
  }

 private:
  int* updates_;
  int* deleted_;
  int lifetime_;
  std::function<void()> onUpdate_;
};

}  // namespace

TEST(SpriteValueTypes, ColoursDefaultToOpaqueWhiteAndReadHexText) {
  Color white;
  EXPECT_EQ(white.r + white.g + white.b + white.a, 4.0f);
  Color c;
  // The pairs are red, green, blue and alpha: FF is 255, 80 is 128, 00 is 0 and 40 is 64, each
  // divided by 255.
  c.SetHex(std::string("FF800040"));
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 0.0f);
  EXPECT_FLOAT_EQ(c.a, 64.0f / 255.0f);
  Color unchanged = Color::Red();
  unchanged.SetHex(std::wstring(L"FF00FF"));  // not 8 characters
  unchanged.SetHex(std::string("zz00FF00"));  // no leading hex digit
  EXPECT_EQ(unchanged.g, 0.0f);
  EXPECT_EQ(unchanged.r, 1.0f);
  Color partial;
  partial.SetHex(std::wstring(L"00FFzz11"));  // reading stops at the first non-digit: 0x00FF
  EXPECT_EQ(partial.r, 0.0f);
  EXPECT_EQ(partial.b, 0.0f);
  // The value 0x00FF fills the lowest digits of the eight, as if the text were 000000FF, so alpha
  // is full and the colours are 0.
  EXPECT_EQ(partial.a, 1.0f);
}

TEST(SpriteTree, QuadFollowsAnchorAndSize) {
  // For a 10 x 20 sprite, h 0 puts the left edge on the origin and h 2 the right edge; v 0 puts
  // the top edge there and v 2 the bottom edge.
  struct Case {
    int h, v;
    float left, bottom, right, top;
  } cases[] = {
      {0, 0, 0, -20, 10, 0}, {1, 1, -5, -10, 5, 10}, {2, 2, -10, 0, 0, 20},
      {0, 2, 0, 0, 10, 20},  {2, 0, -10, -20, 0, 0}, {7, -3, -5, -10, 5, 10},  // other values centre
  };
  for (const Case& c : cases) {
    ColorSprite s;
    s.SetSize(10, 20);
    s.SetAnchor(c.h, c.v);
    const float* q = s.GetQuad();
    // The corners come as x, y pairs: bottom left, bottom right, top left, top right.
    const float want[8] = {c.left, c.bottom, c.right, c.bottom, c.left, c.top, c.right, c.top};
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(q[i], want[i]) << "anchor " << c.h << "," << c.v << " corner value " << i;
  }
  // A sprite that was given no size or anchor has a centred 1 x 1 quad.
  ColorSprite fresh;
  const float unit[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(fresh.GetQuad()[i], unit[i]);
}

TEST(SpriteTree, ChildrenSortByZThenAttachmentAndSplitAtTheParentsZ) {
  SpriteGroup parent;
  parent.z = 1;
  parent.AddChild(At(2), "c");
  parent.AddChild(At(1), "b");  // equal to the parent's z: in front
  parent.AddChild(At(0), "a");
  parent.AddChild(At(1), "b2");  // equal z: after b
  parent.AddChild(At(-1), "first");
  parent.Update(0);
  EXPECT_EQ(Names(parent.GetChildren()), (std::vector<std::string>{"first", "a", "b", "b2", "c"}));
  // The split is at the parent's z of 1: only the children at -1 and 0 are below it.
  EXPECT_EQ(Names(parent.GetBehind()), (std::vector<std::string>{"first", "a"}));
  EXPECT_EQ(Names(parent.GetInFront()), (std::vector<std::string>{"b", "b2", "c"}));
  for (SpriteBase* child : parent.GetChildren()) EXPECT_EQ(child->GetParent(), &parent);
}

TEST(SpriteTree, ANewZCountsOnlyAfterTheNextAttachOrRemove) {
  SpriteGroup parent;
  SpriteBase* a = parent.AddChild(At(0), "a");
  parent.AddChild(At(1), "b");
  parent.Update(0);
  // This writes z 5 but does not sort the children again, so "a" stays ahead of "b" through the
  // next update.
  a->SetPosition({0, 0, 5});
  parent.Update(0);
  EXPECT_EQ(Names(parent.GetChildren()), (std::vector<std::string>{"a", "b"}));
  parent.AddChild(At(3), "c");
  parent.Update(0);
  // Attaching "c" sorts all of them by their present z: b at 1, c at 3, a at 5.
  EXPECT_EQ(Names(parent.GetChildren()), (std::vector<std::string>{"b", "c", "a"}));
}

TEST(SpriteTree, NamesFindAndRemove) {
  Testing::LogCapture log;
  SpriteGroup parent;
  SpriteBase* unnamed = parent.AddChild(std::make_unique<SpriteGroup>(), "");
  const std::string name = unnamed->GetName();
  EXPECT_TRUE(std::regex_match(name, std::regex("child[0-9A-F]{16}"))) << name;
  // The generated name follows from the prefix and the pointer alone, so the same call gives it
  // again.
  EXPECT_EQ(name, MakeUniqueName("child", unnamed));

  SpriteBase* first = parent.AddChild(At(1), "twin");
  // The generated name of the first child and the first "twin" clash with nothing, so nothing is
  // logged yet.
  EXPECT_TRUE(log.Lines().empty());
  SpriteBase* second = parent.AddChild(At(0), "twin");
  EXPECT_EQ(
      log.Lines(),
      (std::vector<std::string>{"(ERROR) Attaching a child with a name that already exists: twin\r\n"}));
  EXPECT_EQ(parent.GetChildren().size(), 3u);
  // The first in depth order wins: the one at z 0, although it came later.
  EXPECT_EQ(parent.FindChild("twin"), second);
  // Removes just the twin that FindChild would return, so the other one becomes the match.
  parent.RemoveChild("twin");
  EXPECT_EQ(parent.FindChild("twin"), first);
  EXPECT_EQ(parent.FindChild("nobody"), nullptr);
  parent.RemoveChild("nobody");
  EXPECT_EQ(parent.GetChildren().size(), 2u);
  // A null child is refused with a null result, and the list does not grow.
  EXPECT_EQ(parent.AddChild(nullptr, "null"), nullptr);
  EXPECT_EQ(parent.GetChildren().size(), 2u);
}

TEST(SpriteTree, RemovedChildLeavesTheDrawListsAtOnce) {
  SpriteGroup parent;
  auto ownedChild = std::make_unique<ColorSprite>();
  ColorSprite* child = ownedChild.get();
  child->SetSize(10, 10);
  // The parent covers -2 to 2 and the child -5 to 5, so the point (4, 4) can hit only the child.
  parent.SetSize(4, 4);
  parent.AddChild(std::move(ownedChild), "child");
  parent.Update(0);
  ASSERT_EQ(parent.HitTest({0, 0, 0}, 4, 4), child);
  // No Update follows on purpose: the in-front list must drop the child within this call, or the
  // hit test would follow a dangling pointer.
  parent.RemoveChild("child");
  EXPECT_TRUE(parent.GetInFront().empty());
  EXPECT_EQ(parent.HitTest({0, 0, 0}, 4, 4), nullptr);  // no freed child is touched
}

TEST(SpriteTree, HitTest) {
  SpriteGroup root;
  root.SetPosition({100, 50, 0});
  root.SetSize(20, 10);  // centred: 90..110, 45..55
  auto ownedFront = std::make_unique<ColorSprite>();
  ColorSprite* front = ownedFront.get();
  front->SetSize(10, 10);
  front->SetPosition({30, 0, 1});  // 125..135 around the root
  auto ownedBehind = std::make_unique<ColorSprite>();
  ColorSprite* behind = ownedBehind.get();
  behind->SetSize(100, 100);
  // A z below the root's 0 puts it in the behind list. Its area, 50 to 150 by 0 to 100, contains
  // the point (100, 90) tested below, which still misses.
  behind->SetPosition({0, 0, -1});
  auto ownedGrandchild = std::make_unique<ColorSprite>();
  ColorSprite* grandchild = ownedGrandchild.get();
  grandchild->SetSize(4, 4);
  grandchild->SetPosition({20, 0, 2});
  front->AddChild(std::move(ownedGrandchild), "grandchild");
  root.AddChild(std::move(ownedFront), "front");
  root.AddChild(std::move(ownedBehind), "behind");
  // Run before the hit tests so that the children are in their draw lists.
  root.Update(0);

  const Vector3 origin{0, 0, 0};
  EXPECT_EQ(root.HitTest(origin, 100, 50), &root);
  EXPECT_EQ(root.HitTest(origin, 110, 50), nullptr) << "an edge is no hit";
  EXPECT_EQ(root.HitTest(origin, 109.9f, 54.9f), &root);
  EXPECT_EQ(root.HitTest(origin, 130, 50), front);
  EXPECT_EQ(root.HitTest(origin, 100, 90), nullptr) << "children behind are not tested";
  // The grandchild is tested against the child's own position only (not added to the root's):
  // it sits at 30 + 20 = 50 from the origin, and its hit is reported as its parent.
  EXPECT_EQ(root.HitTest(origin, 50, 0), front);
  // Adding all three positions would put the grandchild here, at 100 + 30 + 20, but the test does
  // not look for it there.
  EXPECT_EQ(root.HitTest(origin, 150, 50), nullptr);

  // Switching off either hitTestable or visibility is enough to take the child out of the test;
  // each is tried alone.
  front->hitTestable = false;
  EXPECT_EQ(root.HitTest(origin, 130, 50), nullptr);
  front->hitTestable = true;
  front->SetVisible(false);
  EXPECT_EQ(root.HitTest(origin, 130, 50), nullptr);
  root.SetVisible(false);
  // The point lies inside the root's own area, so only its being hidden explains the miss.
  EXPECT_EQ(root.HitTest(origin, 100, 50), nullptr);
}

TEST(SpriteTree, UpdateRunsEffectsVelocityAndEveryChild) {
  int updates = 0, deleted = 0, childUpdates = 0;
  SpriteGroup root;
  auto ownedHidden = std::make_unique<SpriteGroup>();
  SpriteGroup* hidden = ownedHidden.get();
  hidden->SetVisible(false);
  hidden->AddEffect(std::make_unique<CountingEffect>(&childUpdates, nullptr, 100));
  root.AddChild(std::move(ownedHidden), "hidden");
  // Its lifetime of 2 makes it inactive in the second update, and the same update must delete it.
  root.AddEffect(std::make_unique<CountingEffect>(&updates, &deleted, 2));
  root.velocityX = 0.5f;
  root.velocityY = -0.25f;

  root.Update(16);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(deleted, 0);
  // Velocity is in units per millisecond: 16 x 0.5 = 8 and 16 x -0.25 = -4.
  EXPECT_EQ(root.x, 8.0f);
  EXPECT_EQ(root.y, -4.0f);
  EXPECT_EQ(childUpdates, 1) << "hidden children are updated";
  root.Update(16);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(deleted, 1) << "deleted in the update that found it inactive";
  EXPECT_EQ(root.GetEffectCount(), 0u);
  root.Update(0);
  // Two steps of 8 from the earlier updates; an update of 0 ms adds nothing.
  EXPECT_EQ(root.x, 16.0f);
}

TEST(SpriteTree, EffectAddedDuringTheEffectWalkStartsNextFrame) {
  int outer = 0, inner = 0;
  SpriteGroup sprite;
  bool added = false;
  // The flag limits the callback to one new effect, though it runs again in the second update.
  sprite.AddEffect(std::make_unique<CountingEffect>(&outer, nullptr, 10, [&] {
    if (!added) sprite.AddEffect(std::make_unique<CountingEffect>(&inner, nullptr, 10));
    added = true;
  }));
  sprite.Update(16);
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 0);
  // The new effect is already counted, even though it has not run.
  EXPECT_EQ(sprite.GetEffectCount(), 2u);
  sprite.Update(16);
  EXPECT_EQ(inner, 1);
}

TEST(SpriteTree, ClearEffectsAndDestructionDeleteEffects) {
  int updates = 0, deleted = 0;
  {
    SpriteGroup sprite;
    sprite.AddEffect(std::make_unique<CountingEffect>(&updates, &deleted, 10));
    sprite.AddEffect(std::make_unique<CountingEffect>(&updates, &deleted, 10));
    sprite.ClearEffects();
    // Outside an effect walk, ClearEffects deletes at once.
    EXPECT_EQ(deleted, 2);
    auto child = std::make_unique<SpriteGroup>();
    child->AddEffect(std::make_unique<CountingEffect>(&updates, &deleted, 10));
    sprite.AddChild(std::move(child), "child");
    sprite.AddEffect(std::make_unique<CountingEffect>(&updates, &deleted, 10));
  }
  // Two were cleared, one belonged to the child and one to the sprite, so destroying the parent
  // reaches the child's effects too.
  EXPECT_EQ(deleted, 4);
  EXPECT_EQ(updates, 0);
}

// The live count (for leak checks) follows every sprite of a tree, subclasses included.
TEST(SpriteTree, LiveCountFollowsMadeAndDeletedSprites) {
  // Other sprites may be alive already, so the checks compare with this count and not with zero.
  const int before = Ostrel::SpriteBase::GetLiveCount();
  {
    auto root = std::make_unique<Ostrel::SpriteBase>();
    root->AddChild(std::make_unique<Ostrel::ColorSprite>(), "a");
    root->AddChild(std::make_unique<Ostrel::SpriteBase>(), "b");
    // The root counts as well as its two children.
    EXPECT_EQ(Ostrel::SpriteBase::GetLiveCount(), before + 3);
    root->RemoveChild("a");
    EXPECT_EQ(Ostrel::SpriteBase::GetLiveCount(), before + 2);
  }
  EXPECT_EQ(Ostrel::SpriteBase::GetLiveCount(), before);
}

TEST(SpriteTree, TheChildrenWalkSeesTheChildrenAsTheyWereWhenItBegan) {
  using Probe = Testing::WalkProbe<SpriteGroup>;
  Testing::UpdateWalk<SpriteGroup, Probe> walk;
  walk.noun = "sibling";
  walk.add = [](SpriteGroup& root, std::unique_ptr<Probe> probe, const std::string& name) {
    root.AddChild(std::move(probe), name);
  };
  walk.remove = [](SpriteGroup& root, const std::string& name) { root.RemoveChild(name); };
  walk.update = [](SpriteGroup& root) { root.Update(16); };
  // Lets the shared cases ask whether a name is still attached, by way of FindChild.
  walk.holds = [](SpriteGroup& root, const std::string& name) { return root.FindChild(name) != nullptr; };
  Testing::RunUpdateWalkCases(
      walk,
      {{"removes a later sibling",
        [](SpriteGroup& root, Testing::WalkCounts*, std::vector<std::string>*) { root.RemoveChild("c"); },
        {{"a", 1}, {"b", 1}},
        {{"a", 2}, {"b", 2}},
        {"c"}}});
}

TEST(SpriteTree, ClearingTheEffectsFromAnEffectTakesEffectAfterTheEffectWalk) {
  int updates = 0, deleted = 0, laterUpdates = 0, laterDeleted = 0, addedUpdates = 0;
  SpriteGroup sprite;
  bool cleared = false;
  sprite.AddEffect(std::make_unique<CountingEffect>(&updates, &deleted, 10, [&] {
    // The effect outlives its own clear until the walk ends; the flag stops a second clear if it
    // is called again.
    if (cleared) return;
    cleared = true;
    sprite.ClearEffects();
    // Added after the clear but in the same walk: it must neither be swept away with the old
    // effects nor run before the next update.
    sprite.AddEffect(std::make_unique<CountingEffect>(&addedUpdates, nullptr, 10));
    EXPECT_EQ(deleted, 0) << "the running effect is not deleted under itself";
  }));
  sprite.AddEffect(std::make_unique<CountingEffect>(&laterUpdates, &laterDeleted, 10));
  sprite.Update(16);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(laterUpdates, 0) << "the walk ends at the clear";
  // The later effect is deleted without having run, since the clear comes from the effect ahead of
  // it.
  EXPECT_EQ(laterDeleted, 1);
  EXPECT_EQ(sprite.GetEffectCount(), 1u) << "an effect added after the clear stays";
  sprite.Update(16);
  EXPECT_EQ(addedUpdates, 1);
  sprite.ClearEffects();
  EXPECT_EQ(sprite.GetEffectCount(), 0u);
}
