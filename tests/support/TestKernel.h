#pragma once

#include <functional>

#include "engine/kernel/Kernel.h"

namespace Testing {

// A kernel whose hooks a test can set.
class TestKernel : public Ostrel::Kernel {
 public:
  std::function<void()> onStartup, onShutdown, onFrame;

 protected:
  void OnStartup() override {
    if (onStartup) onStartup();
  }
  void OnShutdown() override {
    if (onShutdown) onShutdown();
  }
  void OnFrame() override {
    if (onFrame) onFrame();
  }
};

}  // namespace Testing
