#pragma once

#include <memory>
#include <vector>

namespace Ostrel {
class ParticleSprite;
class ScrollingSprite;
class TextureSprite;
struct TextureRecord;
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

  // While a screen that does not show the background runs, its picture and layers need not stay
  // in GL. LetGo gives back the sprites' holds on them (the sprites keep their records, so the
  // next drop deletes the textures); Hold takes the holds again, which decodes and queues the
  // upload of whatever was dropped. Main thread; each does nothing when already done.
  void LetGo();
  void Hold();
  bool IsHeld() const { return held_; }

  Ostrel::TextureSprite* GetBackdrop() const { return backdrop_.get(); }
  Ostrel::ScrollingSprite* GetLayer1() const { return layer1_.get(); }
  Ostrel::ScrollingSprite* GetLayer2() const { return layer2_.get(); }
  Ostrel::ParticleSprite* GetSteam() const { return steam_.get(); }

  ~MenuBackground();

 private:
  MenuBackground();

  struct TextureHold {
    Ostrel::TextureRecord* record;
    const wchar_t* name;
    int count;  // references the background's sprites keep on the record
  };
  std::vector<TextureHold> Holds() const;

  std::unique_ptr<Ostrel::TextureSprite> backdrop_;
  std::unique_ptr<Ostrel::ScrollingSprite> layer1_;
  std::unique_ptr<Ostrel::ScrollingSprite> layer2_;
  std::unique_ptr<Ostrel::ParticleSprite> steam_;
  bool held_ = true;
};

// The menu background, null until MenuBackground::GetInstance first runs.
extern MenuBackground* g_MenuBackground;
