#pragma once

#include <memory>

namespace Ostrel {
class ParticleSprite;
class ScrollingSprite;
class TextureSprite;
}  // namespace Ostrel

// The animated backdrop behind every menu screen: a still picture, two scrolling layers and a
// column of steam. Built once at start-up and owned by no screen, so it keeps moving across
// screen switches. Drawn in member order; a member that is missing is skipped.
class MenuBackground {
 public:
  // Makes the empty holder on first use and stores it in g_MenuBackground.
  static MenuBackground* GetInstance();
  // Deletes the holder (shutdown); g_MenuBackground becomes null.
  static void DestroyInstance();

  // Creates the four members; once, on the main thread, before any screen is registered.
  void Build();
  void Render(double ms);
  void Update(double ms);

  Ostrel::TextureSprite* GetBackdrop() const { return backdrop_.get(); }
  Ostrel::ScrollingSprite* GetLayer1() const { return layer1_.get(); }
  Ostrel::ScrollingSprite* GetLayer2() const { return layer2_.get(); }
  Ostrel::ParticleSprite* GetSteam() const { return steam_.get(); }

  ~MenuBackground();

 private:
  MenuBackground();

  std::unique_ptr<Ostrel::TextureSprite> backdrop_;
  std::unique_ptr<Ostrel::ScrollingSprite> layer1_;
  std::unique_ptr<Ostrel::ScrollingSprite> layer2_;
  std::unique_ptr<Ostrel::ParticleSprite> steam_;
};

// The menu background, null until MenuBackground::GetInstance first runs.
extern MenuBackground* g_MenuBackground;
