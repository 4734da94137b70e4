#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/state/StateBase.h"

namespace Ostrel {
class ColorSprite;
class SceneManager;
}  // namespace Ostrel

namespace Testing {

// The colour the kernel clears the window to (0xRRGGBB).
constexpr uint32_t kBackground = 0x1A1A1A;

// A box of one colour, width x height, centred at (x, y) at depth z.
std::unique_ptr<Ostrel::ColorSprite> ColorBox(float x, float y, float z, float width, float height,
                                              Ostrel::Color color);

// A screen whose scene a test builds and then draws and reads back, frame by frame.
class ProbeScreen : public Ostrel::StateBase {
 public:
  using Step = std::function<void(ProbeScreen&)>;

  ProbeScreen(std::function<void(Ostrel::SceneManager*)> build, std::vector<Step> steps, std::string name);

  // Builds the scene on the state manager's worker, as a screen's Enter does, and puts the
  // camera where the plane z = 0 maps pixel for pixel with world (0, 0) at the window's centre.
  void Enter() override;
  void Leave() override {}
  void HandleInput(Ostrel::InputManager*) override {}
  // Time passes only when a step says so.
  void Update(double) override {}
  // Runs the next step; after the last one, leaves the quit event.
  void Draw(double ms) override;

  // Clears, renders the scene through the screen's default Draw and reads the frame back.
  void DrawScene();
  // The colour at a world point of the plane z = 0 (window pixel 512 + x, 384 + y).
  uint32_t PixelAt(int x, int y) const;
  // Expects the colour (0xRRGGBB) at a world point, within a tolerance per channel.
  void ExpectColor(int x, int y, uint32_t rgb, int tolerance = 8, const std::string& what = "");
  // Writes the last frame read back as <build>/gl-snapshots/<name>-<label>.png and says where.
  void SaveFrame(const std::string& label) const;

  int StepIndex() const { return stepIndex_; }

 private:
  std::function<void(Ostrel::SceneManager*)> build_;
  std::vector<Step> steps_;
  std::string name_;
  std::vector<uint8_t> frame_;
  size_t stepIndex_ = 0;
  bool stepFailed_ = false;
  bool done_ = false;
  // The screen can become current between a frame's texture uploads and its draw: the first
  // draw is skipped, so every step sees the uploads of what Enter requested.
  bool uploaded_ = false;
};

// Runs a kernel with the probe screen until its steps are done; the texture uploads run on the
// main thread once per pass. False when the window could not be made.
bool RunSceneProbe(const std::string& name, std::function<void(Ostrel::SceneManager*)> build,
                   std::vector<ProbeScreen::Step> steps);

}  // namespace Testing
