#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Ostrel {

// What the GL driver offers, checked once at start-up, and the current viewport size that
// every projection is built from.
class RenderCaps {
 public:
  enum Capability : uint16_t {
    kVertexBufferObjects = 1,
    kFramebufferObjects = 2,
    kGlsl = 4,
    kAnisotropicFiltering = 8,
    kPointSprites = 16,
    kMultiTexturing = 32,
    kSwapControl = 64,
  };

  // How extensions are looked up; the defaults ask the current GL context and the window.
  struct Driver {
    std::function<const char*()> extensions;
    std::function<void*(const char*)> procAddress;
    std::function<bool(int)> setSwapInterval;
    std::function<float()> maxAnisotropy;
  };

  static RenderCaps* GetInstance();
  static void DestroyInstance();

  // Checks every extension in order, loads the entry points of those found and logs them.
  void LoadExtensions(const Driver& driver);
  bool CheckExtension(const char* name, bool critical);
  std::vector<std::string> GetMissingExtensions() const { return missing_; }
  bool IsCriticalMissing() const { return criticalMissing_; }
  // "Unable to boot. ..." followed by one missing name per line.
  std::wstring BootMessage() const;

  bool Has(Capability capability) const { return (bits_ & capability) != 0; }
  uint16_t Bits() const { return bits_; }
  float MaxAnisotropy() const { return maxAnisotropy_; }

  // Written on the main thread, read by screens being entered on the worker too.
  std::atomic<int> viewportWidth{0};
  std::atomic<int> viewportHeight{0};

  // Draw only what can show: the cells of a texture without alpha are left out, opaque sprites
  // are drawn without blending, sprites outside the view not at all, particles in one batch.
  // Off, every quad is drawn whole and one by one, the same picture (tests compare the two).
  std::atomic<bool> trimDrawing{true};
  // Whether to trim: on unless the caps say otherwise.
  static bool Trims();

 private:
  RenderCaps() = default;

  const char* extensions_ = nullptr;
  bool criticalMissing_ = false;
  std::vector<std::string> missing_;
  float maxAnisotropy_ = 0.0f;
  uint16_t bits_ = 0;
};

// The singleton, null until first use and after shutdown.
extern RenderCaps* g_RenderCaps;

}  // namespace Ostrel
