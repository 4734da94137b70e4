/*
 * Drives a SceneManager with sprites that write their names into a shared list, so that a test can
 * compare the order of drawing as plain text. The scene owns the sprites, and the tests keep raw
 * pointers or counters to see what it updates, finds and deletes. The last test hands the scene to
 * walk cases shared with other containers, which change it while an update is running.
 */
#include "engine/render/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <utility>

#include "engine/render/SpriteBase.h"
#include "support/LogCapture.h"
#include "support/UpdateWalkCases.h"

using namespace Ostrel;

namespace {

// Writes its name into a shared list instead of drawing; counts its updates and its deletion.
class RecordingSprite : public SpriteBase {
 public:
  // Both pointers are borrowed and must outlive the sprite, so the tests declare the list and the
  // counter before the scene. A null `deleted` means that the deletion is not counted.
  RecordingSprite(std::vector<std::string>* rendered, float z, int* deleted = nullptr)
      : rendered_(rendered), deleted_(deleted) {
    this->z = z;
  }
  ~RecordingSprite() override {
    if (deleted_) ++*deleted_;
  }
  void Render(double) override { rendered_->push_back(GetName()); }
  void Update(double) override { ++updates; }
  int updates = 0;

 private:
  std::vector<std::string>* rendered_;
  int* deleted_;
};

}  // namespace

TEST(SceneManager, RendersInDepthOrderOrInOrderOfAddingWhenSortingIsOff) {
  for (bool sorted : {true, false}) {
    std::vector<std::string> rendered;
    SceneManager scene;
    scene.sortEnabled = sorted;
    scene.AddSprite(std::make_unique<RecordingSprite>(&rendered, 2), "two");
    scene.AddSprite(std::make_unique<RecordingSprite>(&rendered, 0), "zero");
    scene.AddSprite(std::make_unique<RecordingSprite>(&rendered, 1), "one");
    // Has the same z as "one", so the sorted run must fall back on the order of adding to place it
    // second of the two.
    scene.AddSprite(std::make_unique<RecordingSprite>(&rendered, 1), "one-later");
    scene.Render(16);
    if (sorted) {
      EXPECT_EQ(rendered, (std::vector<std::string>{"zero", "one", "one-later", "two"}));
    } else {
      EXPECT_EQ(rendered, (std::vector<std::string>{"two", "zero", "one", "one-later"}));
    }
  }
}

TEST(SceneManager, SerialsOutliveClearSoLaterSpritesSortAfterEarlierOnes) {
  std::vector<std::string> rendered;
  SceneManager scene;
  scene.AddSprite(std::make_unique<RecordingSprite>(&rendered, 0), "gone");
  scene.Clear();
  EXPECT_TRUE(scene.GetSprites().empty());
  auto ownedA = std::make_unique<RecordingSprite>(&rendered, 0);
  SpriteBase* a = ownedA.get();
  scene.AddSprite(std::move(ownedA), "a");
  // "gone" took serial 0, and Clear does not start the count again.
  EXPECT_EQ(a->GetSerial(), 1u);
  EXPECT_EQ(a->GetParent(), nullptr);
}

TEST(SceneManager, NamesLookUpsAndRemoval) {
  Testing::LogCapture log;
  std::vector<std::string> rendered;
  int deleted = 0;
  SceneManager scene;
  auto ownedUnnamed = std::make_unique<RecordingSprite>(&rendered, 0, &deleted);
  SpriteBase* unnamed = ownedUnnamed.get();
  scene.AddSprite(std::move(ownedUnnamed), "");
  // An empty name is replaced by "sprite" and 16 upper-case hex digits.
  EXPECT_TRUE(std::regex_match(unnamed->GetName(), std::regex("sprite[0-9A-F]{16}"))) << unnamed->GetName();

  auto ownedLater = std::make_unique<RecordingSprite>(&rendered, 5, &deleted);
  SpriteBase* later = ownedLater.get();
  auto ownedLower = std::make_unique<RecordingSprite>(&rendered, 1, &deleted);
  SpriteBase* lower = ownedLower.get();
  scene.AddSprite(std::move(ownedLater), "twin");
  scene.AddSprite(std::move(ownedLower), "twin");
  // The second twin is reported but still added: the look-ups below find both in turn.
  EXPECT_TRUE(log.Contains("(ERROR) Attaching a sprite with a name that already exists: twin\r\n"));
  EXPECT_EQ(scene.FindSprite("twin"), lower);  // first in depth order
  // Only one twin goes for each call: first the one at z 1, which leaves the one at z 5 to be
  // found next.
  scene.RemoveSprite("twin", nullptr);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(scene.FindSprite("twin"), later);

  log.Clear();
  EXPECT_EQ(scene.FindSprite("missing"), nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"(ERROR) Failed to find sprite with name missing.\r\n"}));

  // With a pointer given, the empty name plays no part; the unnamed sprite stays.
  scene.RemoveSprite("", later);  // by pointer
  EXPECT_EQ(deleted, 2);
  scene.RemoveSprite("nothing", nullptr);
  // Neither an unknown name nor a null sprite changes the scene, so the unnamed sprite is still
  // the only one.
  EXPECT_EQ(scene.GetSprites().size(), 1u);
  scene.AddSprite(nullptr, "null");
  EXPECT_EQ(scene.GetSprites().size(), 1u);
}

TEST(SceneManager, HiddenSpriteIsUpdatedButNotRendered) {
  std::vector<std::string> rendered;
  SceneManager scene;
  auto ownedHidden = std::make_unique<RecordingSprite>(&rendered, 0);
  RecordingSprite* hidden = ownedHidden.get();
  hidden->SetVisible(false);
  auto ownedShown = std::make_unique<RecordingSprite>(&rendered, 0);
  RecordingSprite* shown = ownedShown.get();
  scene.AddSprite(std::move(ownedHidden), "hidden");
  scene.AddSprite(std::move(ownedShown), "shown");
  scene.Update(16);
  scene.Render(16);
  EXPECT_EQ(hidden->updates, 1);
  EXPECT_EQ(shown->updates, 1);
  EXPECT_EQ(rendered, (std::vector<std::string>{"shown"}));
}

TEST(SceneManager, DestructorDeletesEverySprite) {
  std::vector<std::string> rendered;
  // Declared outside the inner block, since the sprites' destructors write to it when the scene
  // goes at the closing brace.
  int deleted = 0;
  {
    SceneManager scene;
    scene.AddSprite(std::make_unique<RecordingSprite>(&rendered, 0, &deleted), "a");
    scene.AddSprite(std::make_unique<RecordingSprite>(&rendered, 0, &deleted), "b");
    ASSERT_NE(scene.GetCamera(), nullptr);
  }
  EXPECT_EQ(deleted, 2);
}

TEST(SceneManager, TheUpdateWalkSeesTheSpritesAsTheyWereWhenItBegan) {
  using Probe = Testing::WalkProbe<SpriteBase>;
  Testing::UpdateWalk<SceneManager, Probe> walk;
  walk.noun = "sprite";
  walk.add = [](SceneManager& scene, std::unique_ptr<Probe> probe, const std::string& name) {
    scene.AddSprite(std::move(probe), name);
  };
  // The null pointer makes RemoveSprite go by the name, as in the removal test above.
  walk.remove = [](SceneManager& scene, const std::string& name) { scene.RemoveSprite(name, nullptr); };
  walk.update = [](SceneManager& scene) { scene.Update(16); };
  walk.deletionOrderMatters = false;
  walk.count = [](SceneManager& scene) { return scene.GetSprites().size(); };
  Testing::RunUpdateWalkCases(
      walk, {{"clears the scene",
              [](SceneManager& scene, Testing::WalkCounts*, std::vector<std::string>*) { scene.Clear(); },
              {{"a", 1}, {"b", 1}},
              {{"a", 1}, {"b", 1}},
              {"a", "b", "c"}}});
}
