#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/CameraHolder.h"
#include "engine/render/Particle.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/SpriteGroup.h"
#include "engine/render/TextureManager.h"
#include "engine/util/Random.h"
#include "support/GlWindow.h"
#include "support/PngWriter.h"
#include "support/RenderScratch.h"

using namespace Ostrel;

namespace {

constexpr int kSize = 256;

// A 256 x 256 window of our own with the engine's GL state; every frame drawn is kept, and
// written as a PNG when the test fails (or always with PD_SAVE_SNAPSHOTS set).
class ParticleDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<Testing::GlWindow>("particles", kSize, kSize);
    ASSERT_TRUE(window_->IsOpen()) << window_->Error();
    glViewport(0, 0, kSize, kSize);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    scratch_ = std::make_unique<Testing::RenderScratch>(true);
    scratch_->Texture("PT_Dot", 8, 8, 0xFFFFFFFF);
    SetRandomSource([] { return 0; });
  }
  void TearDown() override {
    SetRandomSource({});
    if (HasFailure() || Testing::SnapshotsWanted()) {
      const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      for (size_t i = 0; i < frames_.size(); ++i)
        Testing::SaveSnapshot(test + "_" + std::to_string(i), kSize, kSize, frames_[i]);
    }
    scratch_.reset();
    // No SDL_Quit: the video system stays up, since unloading the GL driver would turn the
    // driver's own allocations into leaks of an unknown module that no suppression matches.
    window_.reset();
  }

  // Pixels with the origin at the window centre, y up.
  static void PixelProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kSize / 2, kSize / 2, -kSize / 2, kSize / 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  // Clears, draws, and keeps the frame.
  template <typename DrawFn>
  void Frame(DrawFn draw) {
    TextureManager::GetInstance()->ProcessUploads();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    glFinish();
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    frames_.push_back(std::move(pixels));
  }
  // A menu component at (-40, 20) holding a particle sprite "smoke" with system `name`.
  static ParticleSprite* SmokeUnder(SpriteGroup& component, const wchar_t* name) {
    component.SetPosition({-40, 20, 0});
    auto ownedEmitter = std::make_unique<ParticleSprite>();
    ParticleSprite* emitter = ownedEmitter.get();
    component.AddChild(std::move(ownedEmitter), "smoke");
    emitter->GetSystem()->Load(name);
    return emitter;
  }
  // Two frames of the component drawn in pixels, each followed by an emit.
  void TwoPixelFrames(SpriteGroup& component, ParticleSprite* emitter) {
    for (int i = 0; i < 2; ++i) {
      Frame([&] {
        PixelProjection();
        component.Render(16.0);
      });
      emitter->GetSystem()->Emit();
    }
  }
  // Red of the last frame at (x, y) from the centre.
  int Red(int x, int y) const { return frames_.back()[((kSize / 2 + y) * kSize + kSize / 2 + x) * 4]; }
  int Green(int x, int y) const { return frames_.back()[((kSize / 2 + y) * kSize + kSize / 2 + x) * 4 + 1]; }

  std::unique_ptr<Testing::GlWindow> window_;
  std::unique_ptr<Testing::RenderScratch> scratch_;
  std::vector<std::vector<uint8_t>> frames_;
};

}  // namespace

TEST_F(ParticleDrawTest, ParticlesFadeWithTheirLifeAndANonLoopingSystemSwitchesOff) {
  scratch_->Particles("pt_fade",
                      "Texture = 'PT_Dot', Width = 4, Height = 4, LifeSpan = 1000, ColorHex = 'FF0000FF',\n"
                      "MaxParticles = 1, Looping = false, PositionX = 20, PositionY = 10");
  ParticleSprite sprite;  // straight on the scene: the particles move with the sprite
  sprite.SpriteBase::SetPosition({30, 0, 0});
  ParticleSystem& s = *sprite.GetSystem();
  s.Load(L"pt_fade");
  sprite.Update(16.0);
  ASSERT_EQ(s.GetParticles().size(), 1u);

  Frame([&] {
    PixelProjection();
    sprite.Render(500.0);  // drawn at full life, then aged by 500 ms
  });
  EXPECT_EQ(Red(50, 10), 255);
  EXPECT_EQ(Red(50 + 6, 10), 0);
  EXPECT_EQ(Red(0, 0), 0);
  Frame([&] {
    PixelProjection();
    sprite.Render(600.0);  // half its life left: alpha 0.5; then it dies
  });
  EXPECT_NEAR(Red(50, 10), 128, 2);
  EXPECT_EQ(Green(50, 10), 0);
  EXPECT_FALSE(s.enabled);
  EXPECT_TRUE(s.GetParticles().empty());
  sprite.Update(16.0);
  Frame([&] {
    PixelProjection();
    sprite.Render(16.0);
  });
  EXPECT_EQ(Red(50, 10), 0);
}

TEST_F(ParticleDrawTest, ALifeSpanOfZeroDrawsEachParticleOnceAtFullAlpha) {
  scratch_->Particles("pt_flash",
                      "Texture = 'PT_Dot', Width = 3, Height = 3, LifeSpan = 0, ColorHex = '00FF00FF'");
  ParticleSprite sprite;
  sprite.GetSystem()->Load(L"pt_flash");
  sprite.Update(16.0);
  Frame([&] {
    PixelProjection();
    sprite.Render(16.0);
  });
  EXPECT_EQ(Green(0, 0), 255);
  EXPECT_TRUE(sprite.GetSystem()->GetParticles().empty());
  Frame([&] {
    PixelProjection();
    sprite.Render(16.0);  // nothing emitted since: nothing drawn
  });
  EXPECT_EQ(Green(0, 0), 0);
}

TEST_F(ParticleDrawTest, UnderAParentTheParticlesStayInTheWorldWhereTheyWereEmitted) {
  scratch_->Particles("pt_world",
                      "Texture = 'PT_Dot', Width = 4, Height = 4, LifeSpan = 100000, ColorHex = 'FF0000FF',\n"
                      "PositionX = 99, PositionY = 99, GenerationFrequency = 1000000");
  Camera camera;
  camera.MoveTo(0, 0, 1, false);
  CameraHolder holder;
  holder.camera = &camera;
  CameraHolder* previous = g_CurrentCamera;
  g_CurrentCamera = &holder;

  SpriteGroup parent;
  parent.SetPosition({50, 30, 0});
  auto ownedEmitter = std::make_unique<ParticleSprite>();
  ParticleSprite* emitter = ownedEmitter.get();
  emitter->SpriteBase::SetPosition({10, 10, 0});
  parent.AddChild(std::move(ownedEmitter), "smoke");
  ParticleSystem& s = *emitter->GetSystem();
  s.Load(L"pt_world");
  s.generationTimer = 0.0;
  // A frame draws, then updates: the draw moves the emitter to the sprite's place.
  auto frame = [&] {
    Frame([&] {
      camera.Apply(Camera::kPerspective, kSize, kSize);
      parent.Render(16.0);
    });
    s.Emit();
  };
  frame();
  EXPECT_EQ(s.position.x, 60.0f);
  EXPECT_EQ(s.position.y, 40.0f);
  frame();
  EXPECT_EQ(Red(60, 40), 255);
  parent.SetPosition({-50, -30, 0});
  frame();
  frame();
  EXPECT_EQ(Red(60, 40), 255);    // the first particle stayed
  EXPECT_EQ(Red(-40, -20), 255);  // the second came out at the new place
  EXPECT_EQ(Red(10, 10), 0);
  g_CurrentCamera = previous;
}

TEST_F(ParticleDrawTest, ALoopingFountainKeepsItsCapAndItsColours) {
  SetRandomSource({});  // the real generator: any spread must stay within the definition
  scratch_->Particles("pt_fountain",
                      "Texture = 'PT_Dot', Width = 3, Height = 3, LifeSpan = 400, MaxParticles = 40,\n"
                      "GenerationRate = 2, VelocityY = 0.2, MinDeviationX = -0.1, MaxDeviationX = 0.1,\n"
                      "MinSpreadX = -20, MaxSpreadX = 20, Effects = 'RandomColor,Rotate,Resize',\n"
                      "RandomColorEffectParams = 'FF0000FF,0000FFFF', RotateEffectParams = '0,90,10',\n"
                      "ResizeEffectParams = '1,2,1'");
  ParticleSprite sprite;
  sprite.SpriteBase::SetPosition({0, -100, 0});
  ParticleSystem& s = *sprite.GetSystem();
  s.Load(L"pt_fountain");
  for (int frame = 0; frame < 60; ++frame) {
    Frame([&] {
      PixelProjection();
      sprite.Render(16.0);
    });
    sprite.Update(16.0);
    ASSERT_LE(s.GetParticles().size(), 40u);
  }
  int lit = 0;
  const auto& pixels = frames_.back();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const uint8_t* p = &pixels[(y * kSize + x) * 4];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      ++lit;
      EXPECT_EQ(p[1], 0) << x << "," << y;  // only red and blue particles
      // 400 ms of 0.2 units per ms upwards at most, 0.1 sideways, from 20 either side.
      EXPECT_LE(y, kSize / 2 - 100 + 80 + 4);
      EXPECT_LE(std::abs(x - kSize / 2), 20 + 40 + 4);
    }
  EXPECT_GT(lit, 40);
  frames_.erase(frames_.begin(), frames_.end() - 1);
}

TEST_F(ParticleDrawTest, InTheUiTheParticlesAreSeenThroughTheCurrentCamera) {
  // A menu's smoke: a particle sprite under a UI component, drawn in pixels, while the menu's
  // camera looks from (0, 32, 1). The particles come out where the sprite is, seen through
  // that camera: 32 lower, and still inside the pixel projection's depth range.
  scratch_->Particles("pt_ui",
                      "Texture = 'PT_Dot', Width = 4, Height = 4, LifeSpan = 100000, ColorHex = 'FF0000FF'");
  Camera camera;
  camera.MoveTo(0, 32, 1, false);
  camera.LookAt(0, 32, -1, false);
  CameraHolder holder;
  holder.camera = &camera;
  CameraHolder* previous = g_CurrentCamera;
  g_CurrentCamera = &holder;
  SpriteGroup component;
  ParticleSprite* emitter = SmokeUnder(component, L"pt_ui");
  TwoPixelFrames(component, emitter);
  EXPECT_EQ(Red(-40, 20 - 32), 255);
  EXPECT_EQ(Red(-40, 20), 0);
  g_CurrentCamera = previous;
}

TEST_F(ParticleDrawTest, ASpriteKeepsTheCameraOfTheScreenItWasMadeFor) {
  // Made while the menu was entered; drawn while the next screen, with a camera of its own,
  // is entered: the particles are still seen through the menu's camera.
  scratch_->Particles("pt_own",
                      "Texture = 'PT_Dot', Width = 4, Height = 4, LifeSpan = 100000, ColorHex = 'FF0000FF'");
  Camera menuCamera;
  menuCamera.MoveTo(0, 32, 1, false);
  menuCamera.LookAt(0, 32, -1, false);
  Camera nextCamera;
  nextCamera.MoveTo(0, -32, 1, false);
  nextCamera.LookAt(0, -32, -1, false);
  CameraHolder holder;
  holder.camera = &menuCamera;
  CameraHolder* previous = g_CurrentCamera;
  g_CurrentCamera = &holder;
  SpriteGroup component;
  ParticleSprite* emitter = SmokeUnder(component, L"pt_own");
  holder.camera = &nextCamera;
  TwoPixelFrames(component, emitter);
  EXPECT_EQ(Red(-40, 20 - 32), 255);
  EXPECT_EQ(Red(-40, 20 + 32), 0);
  g_CurrentCamera = previous;
}
