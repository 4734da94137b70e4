#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/ManualResetEvent.h"

namespace Ostrel {

class ThreadedObject;

// The thread that serves one ThreadedObject: it sleeps on a manual-reset event and runs the
// target's Run after each wake, until stopped.
class WorkerThread {
 public:
  // The hooks run on the worker thread itself, before its loop and after it.
  explicit WorkerThread(std::function<void()> onThreadStart = {}, std::function<void()> onThreadEnd = {});
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Start();
  // Finishes the Run in progress, then ends the thread. False when no thread is running.
  bool Stop();
  // Sets the target and wakes the thread.
  void Wake(ThreadedObject* target);
  bool IsRunning() const { return thread_.joinable(); }

 private:
  void ThreadProc();

  std::mutex lock_;
  std::thread thread_;
  std::atomic<ThreadedObject*> target_{nullptr};
  std::atomic<bool> stop_{false};
  ManualResetEvent wake_;
  std::function<void()> onThreadStart_;
  std::function<void()> onThreadEnd_;
};

}  // namespace Ostrel
