#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/ThreadedObject.h"
#include "engine/core/WorkerThread.h"
#include "engine/scripted/ScriptTargets.h"

namespace Ostrel {

class RenderContext;
class SceneManager;
class StateBase;
class StateHost;
class UIManager;

// The registered screens by name, and the switch between them: the new screen is entered on
// the worker thread while the main thread keeps drawing the old one.
class StateManager : public ThreadedObject {
 public:
  static StateManager* GetInstance();
  // Stops the worker (after the switch in progress) and deletes every screen.
  static void DestroyInstance();

  ~StateManager() override;

  // A second screen under a taken name is deleted and not stored.
  void RegisterState(const std::string& name, std::unique_ptr<StateBase> state);
  // Queues a switch; dropped while another switch is pending or once the worker is stopped.
  void ActivateState(const std::string& name);
  // Waits for the switch in progress to end (one not yet begun is dropped) and stops the
  // worker, so that no screen's Enter or Leave runs while the application tears down.
  void StopSwitching();
  // One frame on the main thread: clear, draw, swap, input, update, the screen's request.
  void Frame(RenderContext* context, StateHost* kernel, double ms);

  StateBase* GetCurrent();
  StateBase* GetState(const std::string& name);
  // Whether a screen is registered under the name.
  bool HasState(const std::string& name) { return GetState(name) != nullptr; }
  bool IsSwitchPending() const { return pendingCount_ > 0; }

  void Run() override;
  void OnStop() override {}
  bool IsAlive() override { return true; }

 private:
  StateManager();

  std::recursive_mutex queueLock_;
  std::recursive_mutex stateLock_;
  std::vector<StateBase*> pending_;
  std::atomic<size_t> pendingCount_{0};
  std::map<std::string, std::unique_ptr<StateBase>> states_;
  StateBase* current_ = nullptr;
  StateBase* marked_ = nullptr;  // the screen whose first frame was last marked
  std::unique_ptr<WorkerThread> worker_;
};

extern StateManager* g_StateManager;

}  // namespace Ostrel
