/*
 * Runs screen switches on a worker thread and frames on the main thread, with two locks between
 * them. ActivateState puts a screen in pending_ and wakes the worker, whose Run enters a different
 * screen, makes it current and then leaves the old one. Frame holds stateLock_ from clear to
 * request, so a switch changes current_ only between two frames. queueLock_ guards pending_, and a
 * nonzero pendingCount_ turns further requests away until Run has finished.
 */
#include "engine/state/StateManager.h"

#include <GL/gl.h>

#include "engine/render/CameraHolder.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureManager.h"
#include "engine/scripted/SceneManagerProxy.h"
#include "engine/scripted/UIManagerProxy.h"
#include "engine/state/FrameMarks.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateHost.h"
#include "engine/util/Log.h"

namespace Ostrel {

StateManager* g_StateManager = nullptr;

namespace {
void SetCurrentCamera(StateBase* state) {
  // The holder is made once and reused; its camera is null for a screen without a scene.
  if (!g_CurrentCamera) g_CurrentCamera = new CameraHolder();
  g_CurrentCamera->camera = state->GetScene() ? state->GetScene()->GetCamera() : nullptr;
}

// Chunks run by the screen's Enter build into its UI manager and scene.
void AimScripts(StateBase* state) {
  g_ScriptUIManager = state->GetUI();
  g_ScriptSceneManager = state->GetScene();
  UIManagerProxy::Register();
  SceneManagerProxy::Register();
}
}  // namespace

StateManager* StateManager::GetInstance() {
  if (!g_StateManager) g_StateManager = new StateManager();
  return g_StateManager;
}

void StateManager::DestroyInstance() {
  delete g_StateManager;
  g_StateManager = nullptr;
}

StateManager::StateManager() : worker_(std::make_unique<WorkerThread>()) { worker_->Start(); }

StateManager::~StateManager() {
  if (g_StateManager == this) g_StateManager = nullptr;
  // The worker stops before the screens are deleted, because Run works on bare pointers to objects
  // that states_ owns.
  worker_->Stop();
  worker_.reset();
  // Screens are deleted in name order without Leave.
  for (auto& [name, state] : states_) state.reset();
  states_.clear();
  pending_.clear();
  current_ = nullptr;
}

void StateManager::RegisterState(const std::string& name, std::unique_ptr<StateBase> owned) {
  if (!owned || states_.count(name)) return;
  states_.emplace(name, std::move(owned));
}

void StateManager::ActivateState(const std::string& name) {
  auto it = states_.find(name);
  if (it == states_.end()) {
    Log(1, "Unable to find and activate state '%s'.", name.c_str());
    return;
  }
  // pendingCount_ stays above zero throughout Run, so a request made from a screen's Enter or
  // Leave is dropped too. Testing it before the lock lets a caller return at once during a switch,
  // while Run holds queueLock_ through Enter.
  if (pendingCount_ > 0 || !worker_->IsRunning()) return;
  {
    std::lock_guard<std::recursive_mutex> lock(queueLock_);
    pending_.push_back(it->second.get());
    pendingCount_ = pending_.size();
  }
  FrameMarks::Mark("request", name);
  worker_->Wake(this);
}

void StateManager::StopSwitching() {
  // Stopping comes before the lock: Run takes queueLock_ again inside makeCurrent, so waiting for
  // it with the lock held would never end.
  worker_->Stop();
  std::lock_guard<std::recursive_mutex> lock(queueLock_);
  pending_.clear();
  pendingCount_ = 0;
}

StateBase* StateManager::GetCurrent() {
  std::lock_guard<std::recursive_mutex> lock(stateLock_);
  return current_;
}

StateBase* StateManager::GetState(const std::string& name) {
  auto it = states_.find(name);
  return it == states_.end() ? nullptr : it->second.get();
}

void StateManager::Run() {
  std::unique_lock<std::recursive_mutex> queue(queueLock_);
  // The worker never holds both locks: the queue lock goes while the state lock is held.
  auto makeCurrent = [&](StateBase* state) {
    // pending_ keeps its contents while unlocked, since ActivateState refuses requests as long as
    // pendingCount_ is nonzero.
    queue.unlock();
    {
      std::lock_guard<std::recursive_mutex> lock(stateLock_);
      current_ = state;
      state->SetSuspended(false);
    }
    queue.lock();
  };
  for (size_t i = 0; i < pending_.size(); ++i) {
    StateBase* next = pending_[i];
    StateBase* old = current_;
    if (next != old) {
      AimScripts(next);
      next->SetSuspended(true);
      SetCurrentCamera(next);
      next->Enter();
      // Taking stateLock_ waits out the frame in progress, so afterwards the main thread no longer
      // draws the old screen and its Leave can begin.
      makeCurrent(next);
      if (old) {
        old->SetSuspended(true);
        old->Leave();
        old->SetSuspended(false);
      }
    } else {
      // Re-entering the current screen reverses the order, as the same object has to be left
      // before it is entered again.
      old->SetSuspended(true);
      old->Leave();
      AimScripts(next);
      SetCurrentCamera(next);
      next->Enter();
      makeCurrent(next);
    }
    // What the screen left behind and the new one did not take up goes.
    TextureManager::DropUnused();
  }
  pending_.clear();
  pendingCount_ = 0;
}

void StateManager::Frame(RenderContext* context, StateHost* kernel, double ms) {
  std::lock_guard<std::recursive_mutex> state(stateLock_);
  if (context) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (current_) current_->Draw(ms);
  if (context) context->SwapBuffers();
  if (!current_) return;
  current_->HandleInput(kernel ? kernel->GetInput() : nullptr);
  current_->Update(ms);
  if (SceneManager* scene = current_->GetScene())
    if (Camera* camera = scene->GetCamera()) camera->Update();
  if (current_ != marked_) {
    // The first frame a screen drew and took input in.
    marked_ = current_;
    if (FrameMarks::Enabled())
      for (const auto& [name, state] : states_)
        if (state.get() == current_) FrameMarks::Mark("frame", name);
  }
  // The request is moved out of the screen first, so it is carried out once; without a kernel it
  // is dropped.
  if (std::unique_ptr<KernelEvent> event = current_->TakePendingEvent())
    if (kernel) kernel->HandleEvent(*event);
}

}  // namespace Ostrel
