#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Testing {

using WalkCounts = std::map<std::string, int>;

// Counts its updates by name, runs a one-off action on its first update and notes its deletion.
template <class Base>
class WalkProbe : public Base {
 public:
  WalkProbe(WalkCounts* updates, std::vector<std::string>* deleted, float depth)
      : updates_(updates), deleted_(deleted) {
    this->z = depth;
  }
  ~WalkProbe() override { deleted_->push_back(this->GetName()); }
  void Update(double ms) override {
    ++(*updates_)[this->GetName()];
    if (action) std::exchange(action, nullptr)();
    Base::Update(ms);
  }
  std::function<void()> action;

 private:
  WalkCounts* updates_;
  std::vector<std::string>* deleted_;
};

// One change made during an update walk over a list holding "a", "b", "c" at z 1, 2, 3.
template <class List>
struct WalkCase {
  std::string what;
  // Run by "b" in its first update.
  std::function<void(List& list, WalkCounts* updates, std::vector<std::string>* deleted)> act;
  WalkCounts afterFirst, afterSecond;
  std::vector<std::string> deleted;  // once the first walk is over
};

// How a test reaches one kind of list of probes.
template <class List, class Probe>
struct UpdateWalk {
  std::string noun;  // what the list holds, for the case names
  std::function<void(List& list, std::unique_ptr<Probe> probe, const std::string& name)> add;
  std::function<void(List& list, const std::string& name)> remove;
  std::function<void(List& list)> update;
  bool deletionOrderMatters = true;
  // Checked once the first walk is over, where set.
  std::function<std::size_t(List& list)> count;
  std::function<bool(List& list, const std::string& name)> holds;
};

// Runs the cases every list shares (adding a lower one, removing an earlier one, removing itself)
// and then `more`: each walk sees the list as it was when it began, and a removed item lives
// until the walk is over.
template <class List, class Probe>
void RunUpdateWalkCases(const UpdateWalk<List, Probe>& walk, const std::vector<WalkCase<List>>& more) {
  std::vector<WalkCase<List>> cases = {
      {"adds a lower " + walk.noun,
       [&walk](List& list, WalkCounts* updates, std::vector<std::string>* deleted) {
         walk.add(list, std::make_unique<Probe>(updates, deleted, 0.0f), "low");
       },
       {{"a", 1}, {"b", 1}, {"c", 1}},
       {{"a", 2}, {"b", 2}, {"c", 2}, {"low", 1}},
       {}},
      {"removes an earlier " + walk.noun,
       [&walk](List& list, WalkCounts*, std::vector<std::string>*) { walk.remove(list, "a"); },
       {{"a", 1}, {"b", 1}, {"c", 1}},
       {{"a", 1}, {"b", 2}, {"c", 2}},
       {"a"}},
      {"removes itself",
       [&walk](List& list, WalkCounts*, std::vector<std::string>*) { walk.remove(list, "b"); },
       {{"a", 1}, {"b", 1}, {"c", 1}},
       {{"a", 2}, {"b", 1}, {"c", 2}},
       {"b"}},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  for (const WalkCase<List>& c : cases) {
    SCOPED_TRACE(c.what);
    WalkCounts updates;
    std::vector<std::string> deleted;
    std::vector<std::string> deletedDuringWalk;
    {
      List list;
      walk.add(list, std::make_unique<Probe>(&updates, &deleted, 1.0f), "a");
      auto probe = std::make_unique<Probe>(&updates, &deleted, 2.0f);
      Probe* b = probe.get();
      walk.add(list, std::move(probe), "b");
      walk.add(list, std::make_unique<Probe>(&updates, &deleted, 3.0f), "c");
      b->action = [&] {
        c.act(list, &updates, &deleted);
        deletedDuringWalk = deleted;
      };
      walk.update(list);
      EXPECT_TRUE(deletedDuringWalk.empty()) << "a removed " << walk.noun << " lives until the walk is over";
      EXPECT_EQ(updates, c.afterFirst);
      std::vector<std::string> seen = deleted;
      if (!walk.deletionOrderMatters) std::sort(seen.begin(), seen.end());
      EXPECT_EQ(seen, c.deleted);
      if (walk.holds) {
        for (const std::string& name : c.deleted) EXPECT_FALSE(walk.holds(list, name)) << name;
      }
      if (walk.count) {
        EXPECT_EQ(walk.count(list), 3 + (c.afterSecond.count("low") ? 1 : 0) - c.deleted.size());
      }
      walk.update(list);
      EXPECT_EQ(updates, c.afterSecond);
    }
  }
}

}  // namespace Testing
