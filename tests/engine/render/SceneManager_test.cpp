#include "engine/render/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <utility>

#include "engine/render/SpriteBase.h"
#include "support/LogCapture.h"

using namespace Ostrel;

namespace {

// Writes its name into a shared list instead of drawing; counts its updates and its deletion.
class RecordingSprite : public SpriteBase {
 public:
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
  EXPECT_TRUE(std::regex_match(unnamed->GetName(), std::regex("sprite[0-9A-F]{16}"))) << unnamed->GetName();

  auto ownedLater = std::make_unique<RecordingSprite>(&rendered, 5, &deleted);
  SpriteBase* later = ownedLater.get();
  auto ownedLower = std::make_unique<RecordingSprite>(&rendered, 1, &deleted);
  SpriteBase* lower = ownedLower.get();
  scene.AddSprite(std::move(ownedLater), "twin");
  scene.AddSprite(std::move(ownedLower), "twin");
  EXPECT_TRUE(log.Contains("(ERROR) Attaching a sprite with a name that already exists: twin\r\n"));
  EXPECT_EQ(scene.FindSprite("twin"), lower);  // first in depth order
  scene.RemoveSprite("twin", nullptr);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(scene.FindSprite("twin"), later);

  log.Clear();
  EXPECT_EQ(scene.FindSprite("missing"), nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"(ERROR) Failed to find sprite with name missing.\r\n"}));

  scene.RemoveSprite("", later);  // by pointer
  EXPECT_EQ(deleted, 2);
  scene.RemoveSprite("nothing", nullptr);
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
  int deleted = 0;
  {
    SceneManager scene;
    scene.AddSprite(std::make_unique<RecordingSprite>(&rendered, 0, &deleted), "a");
    scene.AddSprite(std::make_unique<RecordingSprite>(&rendered, 0, &deleted), "b");
    ASSERT_NE(scene.GetCamera(), nullptr);
  }
  EXPECT_EQ(deleted, 2);
}

namespace {

// Counts its updates by name and runs a one-off action on its first update.
class WalkProbe : public SpriteBase {
 public:
  WalkProbe(std::map<std::string, int>* updates, std::vector<std::string>* deleted, float depth)
      : updates_(updates), deleted_(deleted) {
    z = depth;
  }
  ~WalkProbe() override { deleted_->push_back(GetName()); }
  void Update(double ms) override {
    ++(*updates_)[GetName()];
    if (action) std::exchange(action, nullptr)();
    SpriteBase::Update(ms);
  }
  std::function<void()> action;

 private:
  std::map<std::string, int>* updates_;
  std::vector<std::string>* deleted_;
};

}  // namespace

TEST(SceneManager, TheUpdateWalkSeesTheSpritesAsTheyWereWhenItBegan) {
  using Counts = std::map<std::string, int>;
  struct Case {
    const char* what;
    // Run by the sprite "b" in its first update; sprites "a", "b", "c" at z 1, 2, 3.
    std::function<void(SceneManager& scene, Counts* updates, std::vector<std::string>* deleted)> act;
    Counts afterFirst, afterSecond;
    std::vector<std::string> deleted;  // once the first walk is over
  };
  const Case cases[] = {
      {"adds a lower sprite",
       [](SceneManager& scene, Counts* updates, std::vector<std::string>* deleted) {
         scene.AddSprite(std::make_unique<WalkProbe>(updates, deleted, 0.0f), "low");
       },
       {{"a", 1}, {"b", 1}, {"c", 1}},
       {{"a", 2}, {"b", 2}, {"c", 2}, {"low", 1}},
       {}},
      {"removes an earlier sprite",
       [](SceneManager& scene, Counts*, std::vector<std::string>*) { scene.RemoveSprite("a", nullptr); },
       {{"a", 1}, {"b", 1}, {"c", 1}},
       {{"a", 1}, {"b", 2}, {"c", 2}},
       {"a"}},
      {"removes itself",
       [](SceneManager& scene, Counts*, std::vector<std::string>*) { scene.RemoveSprite("b", nullptr); },
       {{"a", 1}, {"b", 1}, {"c", 1}},
       {{"a", 2}, {"b", 1}, {"c", 2}},
       {"b"}},
      {"clears the scene",
       [](SceneManager& scene, Counts*, std::vector<std::string>*) { scene.Clear(); },
       {{"a", 1}, {"b", 1}},
       {{"a", 1}, {"b", 1}},
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Counts updates;
    std::vector<std::string> deleted;
    std::vector<std::string> deletedDuringWalk;
    {
      SceneManager scene;
      scene.AddSprite(std::make_unique<WalkProbe>(&updates, &deleted, 1.0f), "a");
      auto* b = scene.AddSprite(std::make_unique<WalkProbe>(&updates, &deleted, 2.0f), "b");
      scene.AddSprite(std::make_unique<WalkProbe>(&updates, &deleted, 3.0f), "c");
      b->action = [&] {
        c.act(scene, &updates, &deleted);
        deletedDuringWalk = deleted;
      };
      scene.Update(16);
      EXPECT_TRUE(deletedDuringWalk.empty()) << "a removed sprite lives until the walk is over";
      EXPECT_EQ(updates, c.afterFirst);
      std::vector<std::string> sorted = deleted;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, c.deleted);
      EXPECT_EQ(scene.GetSprites().size(), 3 + (c.afterSecond.count("low") ? 1 : 0) - c.deleted.size());
      scene.Update(16);
      EXPECT_EQ(updates, c.afterSecond);
    }
  }
}
