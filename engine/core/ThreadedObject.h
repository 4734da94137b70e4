#pragma once

namespace Ostrel {

// An engine service served by a worker thread.
class ThreadedObject {
 public:
  virtual ~ThreadedObject() = default;
  // One batch of work, on the worker thread, after each wake.
  virtual void Run() = 0;
  // Called on the stopping thread when the worker is told to stop, before it is woken.
  virtual void OnStop() = 0;
  virtual bool IsAlive() = 0;
};

}  // namespace Ostrel
