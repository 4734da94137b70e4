/*
 * Checks that a wake during a run is not lost, that Stop waits for the run in progress, and that
 * both hooks execute on the worker's own thread. Counter can hold its Run open until release is
 * set, which lets a test place a second Wake or a Stop in the middle of a run. Its fields are
 * atomic because the test and the worker both use them.
 */
#include "engine/core/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/ThreadedObject.h"

using namespace std::chrono_literals;

namespace {

struct Counter : Ostrel::ThreadedObject {
  std::atomic<int> runs{0};
  std::atomic<bool> busy{false};
  std::atomic<bool> release{true};
  std::atomic<int> stops{0};
  void Run() override {
    busy = true;
    while (!release) std::this_thread::sleep_for(1ms);
    ++runs;
    busy = false;
  }
  void OnStop() override { ++stops; }
  bool IsAlive() override { return true; }
};

template <typename F>
bool WaitFor(F condition) {
  for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(1ms);
  return condition();
}

// Starts the worker and wakes it into a Run that waits until the test releases it.
bool StartHeldRun(Ostrel::WorkerThread& worker, Counter& target) {
  worker.Start();
  // Must come before Wake, or Run could be over before the test sees busy.
  target.release = false;
  worker.Wake(&target);
  return WaitFor([&] { return target.busy.load(); });
}

}  // namespace

TEST(WorkerThread, AWakeDuringRunRunsAgain) {
  Counter target;
  Ostrel::WorkerThread worker;
  ASSERT_TRUE(StartHeldRun(worker, target));
  worker.Wake(&target);  // arrives while Run is running
  target.release = true;
  EXPECT_TRUE(WaitFor([&] { return target.runs == 2; }));
  EXPECT_TRUE(worker.Stop());
  EXPECT_EQ(target.stops, 1);
}

TEST(WorkerThread, StopFinishesTheRunInProgress) {
  Counter target;
  Ostrel::WorkerThread worker;
  ASSERT_TRUE(StartHeldRun(worker, target));
  // Stop blocks the test thread while Run is held, so another thread has to release it.
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    target.release = true;
  });
  EXPECT_TRUE(worker.Stop());
  EXPECT_EQ(target.runs, 1);
  releaser.join();
  EXPECT_FALSE(worker.Stop());  // no thread any more
}

TEST(WorkerThread, HooksRunOnTheWorker) {
  std::thread::id started, ended;
  {
    Ostrel::WorkerThread worker([&] { started = std::this_thread::get_id(); },
                                [&] { ended = std::this_thread::get_id(); });
    worker.Start();
  }
  // The block's end destroyed the worker, which has to join its thread before the ids can be read
  // here.
  EXPECT_NE(started, std::thread::id());
  EXPECT_EQ(started, ended);
  EXPECT_NE(started, std::this_thread::get_id());
}
