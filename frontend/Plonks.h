#pragma once

#include "engine/kernel/Kernel.h"
#include "frontend/LaunchOptions.h"

// The game application: starts the game, or one of the two tools.
class Plonks : public Ostrel::Kernel {
 public:
  explicit Plonks(const LaunchOptions& options);

  bool IsEditorMode() const { return editorMode_; }
  bool IsFontsMode() const { return fontsMode_; }

 protected:
  void OnStartup() override;
  void OnShutdown() override;
  // Before the uploads of each pass: the menu background's textures go while the game screen
  // runs and come back as soon as a switch away from it is asked for.
  void OnFrame() override;

 private:
  // Every screen of the game under its name; each is only constructed here.
  void RegisterScreens();

  bool editorMode_ = false;
  bool fontsMode_ = false;
};
