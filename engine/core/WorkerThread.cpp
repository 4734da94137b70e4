/*
 * Calls a target's Run on a thread of its own whenever it is woken. Wake and Stop store their
 * state before they set the event. Wakes that arrive during a Run merge into one further pass, so
 * the target must work through everything pending by itself.
 */
#include "engine/core/WorkerThread.h"

#include "engine/core/ThreadedObject.h"

namespace Ostrel {

WorkerThread::WorkerThread(std::function<void()> onThreadStart, std::function<void()> onThreadEnd)
    : onThreadStart_(std::move(onThreadStart)), onThreadEnd_(std::move(onThreadEnd)) {}

WorkerThread::~WorkerThread() {
  if (IsRunning()) Stop();
}

void WorkerThread::Start() {
  std::lock_guard<std::mutex> lock(lock_);
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread(&WorkerThread::ThreadProc, this);
}

void WorkerThread::ThreadProc() {
  if (onThreadStart_) onThreadStart_();
  { std::lock_guard<std::mutex> lock(lock_); }  // the creator has stored the thread
  for (;;) {
    wake_.Wait();
    // Reset comes before the reads below: a wake arriving after it leaves the event set, so the
    // next Wait returns at once.
    wake_.Reset();
    if (stop_) break;
    if (ThreadedObject* target = target_.load()) target->Run();
  }
  if (onThreadEnd_) onThreadEnd_();
}

void WorkerThread::Wake(ThreadedObject* target) {
  target_ = target;
  wake_.Set();
}

bool WorkerThread::Stop() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (!thread_.joinable()) return false;
    thread = std::move(thread_);
  }
  stop_ = true;
  if (ThreadedObject* target = target_.load()) target->OnStop();
  wake_.Set();
  thread.join();
  return true;
}

}  // namespace Ostrel
