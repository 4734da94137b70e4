#pragma once

#include <memory>

#include "engine/core/KernelEvent.h"
#include "engine/kernel/AppSettings.h"
#include "engine/kernel/FrameClock.h"
#include "engine/state/StateHost.h"

namespace Platform {
class Window;
struct Message;
}  // namespace Platform

namespace Ostrel {

class InputManager;
class RenderContext;

// The application core: window and GL context, engine services, the main loop with one
// frame of the current screen per idle pass, and the teardown of everything at the end.
class Kernel : public StateHost {
 public:
  Kernel();
  virtual ~Kernel();
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  // The whole life of the program. False when start-up failed.
  bool Run(AppSettings settings);
  // Carries out one event: window input or a screen's request.
  void HandleEvent(KernelEvent& event) override;

  InputManager* GetInput() override { return input_.get(); }
  void SetInput(std::unique_ptr<InputManager> input);
  const AppSettings& GetSettings() const { return settings_; }
  double GetFrameTime() const { return clock_.FrameTime(); }
  const FrameClock& GetClock() const { return clock_; }
  bool IsPaused() const { return paused_; }
  bool IsFocused() const { return focused_; }

  // Makes the input manager and the other services without a window (tests use it).
  void Initialize();
  // Deletes every engine singleton; the state manager and its screens go first.
  void Shutdown();
  // One idle pass: hook, uploads, the frame, end of input frame, measurement.
  void IdlePass();

 protected:
  virtual void OnStartup() = 0;
  virtual void OnShutdown() = 0;
  virtual void OnFrame() = 0;

 private:
  bool CreateAppWindow(const AppSettings& settings);
  // The icon is the image data/textures/ICON_<id>.tga; the system's default when it is missing.
  void SetWindowIcon();
  bool CreateRenderContext();
  void MainLoop();
  void DestroyAppWindow();
  void Dispatch(const Platform::Message& message);

  AppSettings settings_;
  std::unique_ptr<Platform::Window> window_;
  std::unique_ptr<RenderContext> renderContext_;
  std::unique_ptr<InputManager> input_;
  FrameClock clock_;
  double lastPassStart_ = 0.0;
  bool paused_ = false;
  bool focused_ = true;
};

// The kernel that the window's events are handed to.
extern Kernel* g_Kernel;

}  // namespace Ostrel
