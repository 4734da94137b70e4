// The splash screen: the logo fades in, "fire" or 5000 ms request the main menu exactly once.

#include "frontend/SplashState.h"

#include "engine/render/TextureManager.h"
#include "engine/ui/ImageComponent.h"
#include "frontend/MainMenuFixture.h"

namespace {

// Tests that need a single screen use this member; the table of request times makes its own for
// each case.
class SplashStateTest : public Testing::MainMenuFixture {
 protected:
  SplashState splash_;
};

TEST_F(SplashStateTest, RequestsTheMainMenuOnceByTimeOutOrFire) {
  struct Case {
    const char* what;
    int fireAtFrame;   // -1: never
    // Frame i ends at (i + 1) * 16 ms, so frame 311 ends at 4992 ms, just short of the limit, and
    // 312 is the first past it.
    int requestFrame;  // the frame that leaves the one request
  } cases[] = {
      {"time-out alone", -1, 312},  // frame 312 ends at 313 x 16 = 5008 ms
      {"early fire", 10, 10},
      {"fire in the frame of the time-out", 312, 312},
      {"fire after the time-out", 400, 312},
  };
  for (const Case& c : cases) {
    // A new screen for each case, so that neither the elapsed time nor a request already made
    // carries over.
    SplashState splash;
    EnterScreen(&splash);
    int requests = 0;
    int firstAt = -1;
    // 500 frames are 8000 ms, which leaves room for the late fire at frame 400 and for a second
    // request to show.
    for (int i = 0; i < 500; ++i) {
      if (i == c.fireAtFrame) input_.GetKeyboard()->KeyDown(kKeyFire);
      Frame();
      if (i == c.fireAtFrame) input_.GetKeyboard()->KeyUp(kKeyFire);
      if (PendingScreen() == L"mainmenu") {
        ++requests;
        if (firstAt < 0) firstAt = i;
      }
      // Taken after every frame; a request left pending would be counted again in each following
      // one.
      screen_->TakePendingEvent();
    }
    EXPECT_EQ(requests, 1) << c.what;
    EXPECT_EQ(firstAt, c.requestFrame) << c.what;
    LeaveScreen();
  }
}

TEST_F(SplashStateTest, EnterShowsTheLogoFadingInAfterHalfASecond) {
  EnterScreen(&splash_);
  Ostrel::ImageComponent* logo = splash_.GetLogo();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(screen_->GetUI()->FindComponent("splash"), logo);
  EXPECT_FLOAT_EQ(logo->GetWidth(), 1600.0f);
  EXPECT_FLOAT_EQ(logo->GetHeight(), 900.0f);
  EXPECT_FLOAT_EQ(logo->GetColor(0).a, 0.0f);
  // Still inside the half second of delay, so the logo has to be fully transparent.
  Frames(30);  // 480 ms
  EXPECT_FLOAT_EQ(logo->GetColor(0).a, 0.0f);
  // 100 frames since entering, by which time the fade has ended.
  Frames(70);  // 1600 ms
  EXPECT_FLOAT_EQ(logo->GetColor(0).a, 1.0f);
}

TEST_F(SplashStateTest, OtherKeysAndThePointerDoNothing) {
  EnterScreen(&splash_);
  Tap(kKeyBack);
  input_.GetMouse()->pressed[0] = 1;
  Frame();
  // No event at all, which is stricter than no request for the main menu.
  EXPECT_EQ(screen_->GetPendingEvent(), nullptr);
}

TEST_F(SplashStateTest, LeaveDropsTheLogoAndItsTexture) {
  // Compared as a difference, since the fixture may hold textures of its own.
  const int before = Ostrel::TextureManager::GetInstance()->GetLiveTextureCount();
  EnterScreen(&splash_);
  EXPECT_GT(Ostrel::TextureManager::GetInstance()->GetLiveTextureCount(), before);
  LeaveScreen();
  EXPECT_EQ(splash_.GetLogo(), nullptr);
  EXPECT_EQ(screen_->GetUI()->GetCount(), 0u);
  EXPECT_EQ(Ostrel::TextureManager::GetInstance()->GetLiveTextureCount(), before);
}

}  // namespace
