/*
 * Pins the thread count chosen for a number of cores, and checks that the choice goes into
 * LP_NUM_THREADS only when that variable is unset.
 */
#include "engine/render/RasteriserThreads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using Ostrel::RasteriserThreads;

namespace {

// Keeps the test's own LP_NUM_THREADS (if any) and puts it back afterwards.
class SavedVariable {
 public:
  SavedVariable() {
    if (const char* value = std::getenv("LP_NUM_THREADS")) saved_ = value;
  }
  ~SavedVariable() {
    if (saved_) {
      setenv("LP_NUM_THREADS", saved_->c_str(), 1);
    } else {
      unsetenv("LP_NUM_THREADS");
    }
  }

 private:
  // Empty when the variable was unset, which is not the same as set to an empty string.
  std::optional<std::string> saved_;
};

}  // namespace

TEST(RasteriserThreads, AFewThreadsAtMostOneACore) {
  // Zero cores give 2 threads; otherwise it is one a core up to 4, so 3 give 3 and 64 give 4.
  const std::pair<unsigned, unsigned> cases[] = {{0, 2}, {1, 1}, {2, 2},  {3, 3},
                                                 {4, 4}, {8, 4}, {15, 4}, {64, 4}};
  for (const auto& [cores, threads] : cases)
    EXPECT_EQ(RasteriserThreads::For(cores), threads) << cores << " cores";
}

TEST(RasteriserThreads, SetsTheCountOnlyWhenTheUserHasNot) {
  SavedVariable saved;
  unsetenv("LP_NUM_THREADS");
  RasteriserThreads::Choose();
  const char* chosen = std::getenv("LP_NUM_THREADS");
  ASSERT_NE(chosen, nullptr);
  const int count = std::atoi(chosen);
  EXPECT_GE(count, 1);
  EXPECT_LE(count, static_cast<int>(RasteriserThreads::kMost));

  // Even an empty value counts as set, so Choose must leave it.
  for (const char* own : {"12", "0", ""}) {
    setenv("LP_NUM_THREADS", own, 1);
    RasteriserThreads::Choose();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), own);
  }
}
