#pragma once

#include <atomic>
#include <memory>

#include "engine/core/KernelEvent.h"

namespace Ostrel {

class InputManager;
class SceneManager;
class UIManager;

// A screen: entered on the state manager's worker, then drawn, fed input and updated each
// frame on the main thread, and left on the worker.
class StateBase {
 public:
  StateBase();
  virtual ~StateBase();
  StateBase(const StateBase&) = delete;
  StateBase& operator=(const StateBase&) = delete;

  virtual void Enter() = 0;
  virtual void Leave() = 0;
  virtual void HandleInput(InputManager* input) = 0;
  // Updates the scene and then the UI, unless suspended.
  virtual void Update(double ms);
  // Draws the scene under its camera, then the UI in pixels, unless suspended.
  virtual void Draw(double ms);

  SceneManager* GetScene() { return scene_.get(); }
  UIManager* GetUI() { return ui_.get(); }

  // Leaves a request for the kernel (quit, activate a screen), carried out at the end of the frame.
  void SetPendingEvent(std::unique_ptr<KernelEvent> event) { pendingEvent_ = std::move(event); }
  KernelEvent* GetPendingEvent() { return pendingEvent_.get(); }
  std::unique_ptr<KernelEvent> TakePendingEvent() { return std::move(pendingEvent_); }

  bool IsSuspended() const { return suspended_; }
  void SetSuspended(bool suspended) { suspended_ = suspended; }

 protected:
  std::unique_ptr<SceneManager> scene_;
  std::unique_ptr<UIManager> ui_;
  std::unique_ptr<KernelEvent> pendingEvent_;
  std::atomic<bool> suspended_{false};
};

}  // namespace Ostrel
