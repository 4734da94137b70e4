/*
 * Runs a kernel with a single screen that draws test scenes through OpenGL and compares pixels
 * read back. RunSceneProbe registers and activates the screen at startup; Enter sets the camera
 * and builds the scene, and Draw then runs one step per frame. A step calls DrawScene to fill
 * frame_, then PixelAt or ExpectColor to look at it. A failed expectation marks the step, so that
 * Draw saves its frame. After the last step the screen posts the quit event.
 */
#include "support/SceneProbe.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/KernelEvent.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorSprite.h"
#include "engine/render/RenderCaps.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureManager.h"
#include "engine/state/StateManager.h"
#include "support/PngWriter.h"
#include "support/TestKernel.h"

namespace Testing {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Mesa's software driver keeps a few bytes of its first draw to the end and is unloaded with the
// context, which leaves that leak without a module name for the leak suppressions to match.
// Held loaded here, the suppression of the driver applies.
void KeepSoftwareDriverLoaded() {
  // The static initialiser runs once per process, however many probes a test binary runs.
  // RTLD_NODELETE keeps the driver mapped even if its handle is closed.
  static const bool kept = [] {
    std::vector<std::string> folders = {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/dri", "/usr/lib64/dri"};
    // A folder from the environment is tried before the usual system folders.
    if (const char* own = std::getenv("LIBGL_DRIVERS_PATH")) folders.insert(folders.begin(), own);
    for (const std::string& folder : folders)
      if (dlopen((folder + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE)) return true;
    return false;
  }();
  (void)kept;
}

std::string Hex(uint32_t rgb) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

}  // namespace

std::unique_ptr<Ostrel::ColorSprite> ColorBox(float x, float y, float z, float width, float height,
                                              Ostrel::Color color) {
  auto box = std::make_unique<Ostrel::ColorSprite>();
  box->SetSize(width, height);
  box->SetPosition({x, y, z});
  box->SetColor(color);
  return box;
}

ProbeScreen::ProbeScreen(std::function<void(Ostrel::SceneManager*)> build, std::vector<Step> steps,
                         std::string name)
    : build_(std::move(build)), steps_(std::move(steps)), name_(std::move(name)) {}

void ProbeScreen::Enter() {
  Ostrel::Camera* camera = GetScene()->GetCamera();
  camera->MoveTo(0, 0, 1, false);
  camera->LookAt(0, 0, -1, false);
  if (build_) build_(GetScene());
}

void ProbeScreen::Draw(double) {
  if (done_) return;
  if (!uploaded_) {
    uploaded_ = true;
    return;
  }
  if (stepIndex_ < steps_.size()) {
    // Cleared before each step, so a failure in one step does not cause frames of later steps to
    // be saved.
    stepFailed_ = false;
    steps_[stepIndex_](*this);
    if (stepFailed_ || SnapshotsWanted()) SaveFrame("step" + std::to_string(stepIndex_));
    // Advanced after the step and its snapshot, so messages and file names carry the index of the
    // step that ran, counted from 0.
    ++stepIndex_;
  }
  // Tested in the same call as the last step, so no extra frame is drawn. With no steps at all,
  // the second Draw quits.
  if (stepIndex_ >= steps_.size()) {
    done_ = true;
    SetPendingEvent(std::make_unique<Ostrel::KernelEvent>(Ostrel::Quit));
  }
}

void ProbeScreen::DrawScene() {
  const int width = Ostrel::RenderCaps::GetInstance()->viewportWidth;
  const int height = Ostrel::RenderCaps::GetInstance()->viewportHeight;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GetScene()->GetCamera()->Apply(Ostrel::Camera::kPerspective, width, height);
  // The base class draws the scene; calling this class's own Draw here would run the step again
  // from inside itself.
  StateBase::Draw(0);
  glFinish();
  // Zeroed at full size before the read, four bytes per pixel: 1024 * 768 * 4 = 3145728.
  frame_.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame_.data());
}

// Rows in frame_ run bottom to top, so a positive world y adds to the row. World (0, 0) is column
// 512 of row 384, byte (384 * 1024 + 512) * 4 = 1574912. Before the first DrawScene, or outside
// the window, the result is 0xFFFFFFFF, which no pixel gives since the top byte of a real colour
// is 0.
uint32_t ProbeScreen::PixelAt(int x, int y) const {
  const int px = kWidth / 2 + x;
  const int py = kHeight / 2 + y;
  if (frame_.empty() || px < 0 || py < 0 || px >= kWidth || py >= kHeight) return 0xFFFFFFFFu;
  const uint8_t* p = &frame_[(static_cast<size_t>(py) * kWidth + static_cast<size_t>(px)) * 4];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

// Compares channel by channel, so a small difference in one does not carry into another: with
// tolerance 8, an expected 0x1A (26) accepts 18 to 34. A mismatch does not end the step, and its
// later checks still run.
void ProbeScreen::ExpectColor(int x, int y, uint32_t rgb, int tolerance, const std::string& what) {
  const uint32_t got = PixelAt(x, y);
  bool near = true;
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((got >> shift) & 0xFF);
    const int b = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) near = false;
  }
  if (!near) stepFailed_ = true;
  EXPECT_TRUE(near) << name_ << " step " << stepIndex_ << " at (" << x << ", " << y << ") " << what
                    << ": expected " << Hex(rgb) << ", got " << Hex(got);
}

void ProbeScreen::SaveFrame(const std::string& label) const {
  SaveSnapshot(name_ + "-" + label, kWidth, kHeight, frame_);
}

bool RunSceneProbe(const std::string& name, std::function<void(Ostrel::SceneManager*)> build,
                   std::vector<ProbeScreen::Step> steps) {
  KeepSoftwareDriverLoaded();
  TestKernel kernel;
  ProbeScreen* probe = nullptr;
  size_t stepsRun = 0;
  // Taken now because the startup hook moves steps away.
  const size_t stepCount = steps.size();
  kernel.onStartup = [&] {
    auto ownedProbe = std::make_unique<ProbeScreen>(std::move(build), std::move(steps), name);
    // The state manager takes ownership below; this pointer stays for reading the step index at
    // shutdown.
    probe = ownedProbe.get();
    Ostrel::StateManager::GetInstance()->RegisterState("probe", std::move(ownedProbe));
    Ostrel::StateManager::GetInstance()->ActivateState("probe");
  };
  kernel.onFrame = [] { Ostrel::TextureManager::GetInstance()->ProcessUploads(); };
  kernel.onShutdown = [&] {
    stepsRun = static_cast<size_t>(probe->StepIndex());
    // GL textures go while the context is still there.
    Ostrel::TextureManager::DestroyInstance();
  };
  Ostrel::AppSettings settings;
  settings.title = L"Scene test";
  settings.fullscreen = 0;
  const bool ran = kernel.Run(settings);
  EXPECT_TRUE(ran);
  // Catches a kernel that stopped early, where the steps that did run may all have passed.
  EXPECT_EQ(stepsRun, stepCount) << name;
  return ran;
}

}  // namespace Testing
