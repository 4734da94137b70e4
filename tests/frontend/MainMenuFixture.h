/*
 * Drives a menu screen frame by frame in test time, so a count of frames is also a count of
 * milliseconds. SetUp writes the art and sets the process-wide services; EnterScreen then hands
 * over a screen, and Frame feeds it input and time. Tap and PointAt set a key or the pointer and
 * run one frame themselves. The screen answers through its pending event and through the bank's
 * requests, which collect in sounds_. TearDown leaves a screen that is still entered before it
 * undoes the services.
 */
#pragma once

// The splash screen and the main menu run headless: loose art in a scratch data folder
// (textures as records), the sound manager on the null device, the sound bank's requests
// recorded, the tick clock and random source held by the test, synthetic keys and pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/KernelEvent.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/script/Labels.h"
#include "engine/settings/Settings.h"
#include "engine/state/StateBase.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Random.h"
#include "game/InputBindings.h"
#include "game/PlayerProfile.h"
#include "game/SoundBank.h"
#include "support/AudioFixtures.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

namespace Testing {

// The screen belongs to the test: screen_ is borrowed, so the object must live until TearDown has
// run, as a member of a derived fixture does.
class MainMenuFixture : public ::testing::Test {
 public:
  static constexpr int kKeyFire = 32;
  static constexpr int kKeyBack = 27;

  void SetUp() override {
    for (const char* name : {"PD_OP_C_FurnaceArm", "PD_OP_C_PIPE", "PD_OP_C_PIPE_END", "PD_OP_S_LOGO", "ZEPT",
                             "PD_OP_C_BK", "PD_OP_C_BK_PARALLAX_L1", "PD_OP_C_BK_PARALLAX_L2"})
      scratch_.Texture(name, 64, 64, 0xFFFFFFFF);
    scratch_.Texture("PD_PAUSE_MENU", 256, 512, 0xFFFFFFFF);
    scratch_.Texture("PD_PAUSE_MENU_R", 256, 512, 0xFFFFFFFF);
    scratch_.Texture("PD_OP_C_Furnace", 256, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_OP_C_Furnace", "ANIM ID_FURNACE 30 4 0 0 64 64 0 ID_FURNACE\n");
    scratch_.Texture("PD_OP_S_LOGO_COGS", 128, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_OP_S_LOGO_COGS", "ANIM ID_LOGO_COGS 30 2 0 0 64 64 0 ID_LOGO_COGS\n");
    scratch_.Texture("PD_OP_S_ICONS", 384, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_OP_S_ICONS",
                   "ID_OPTIONS_ICON 0 0 64 64\nID_PLAY_ICON 64 0 64 64\nID_INFO_ICON 128 0 64 64\n"
                   "ID_BACK_ICON 192 0 64 64\nID_HISCORE_ICON 256 0 64 64\n");
    scratch_.Texture("PD_Option_Buttons", 512, 64, 0xFFFFFFFF);
    scratch_.Sheet(
        "PD_Option_Buttons",
        "ID_SOUNDFX 0 0 64 64\nID_MUSIC 64 0 64 64\nID_HELP 128 0 64 64\nID_ON/OFF 192 0 32 32\n"
        "ID_FACEBOOK 256 0 64 64\nID_DOBS 320 0 64 64\nID_ZANDOR 384 0 64 64\nID_CREDITS 448 0 64 64\n");
    for (const char* sheet :
         {"PD_C_DOB_ANIMATED", "PD_C_KETY_ANIMATED", "PD_C_PLONK_ANIMATED", "PD_C_ONKIE_ANIMATED"}) {
      scratch_.Texture(sheet, 256, 64, 0xFFFFFFFF);
      scratch_.Sheet(sheet,
                     "ANIM ID_BUMBREAK 30 4 0 0 64 64 0 ID_BUMBREAK\nANIM ID_KICK_RIGHT 30 4 0 0 64 64 0 "
                     "ID_KICK_RIGHT\n");
    }
    for (const char* particles : {"pipe_smoke", "fart", "menu_steam"})
      scratch_.Particles(particles, "Texture = \"PD_OP_C_PIPE\"");
    // The fonts hold the space and the 52 letters, no digits or punctuation, so the label texts of
    // the tests keep to letters.
    for (const char* font : {"PD_Font", "PD_Heading_Font"}) {
      scratch_.Texture(font, 1024, 16, 0xFFFFFFFF);
      scratch_.Font(font,
                    MakeFixedGlyphFile(L" ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 10, 16));
    }
    scratch_.Dir().Write("data/audio/plonketydobs.wav", MakeWav(1, 16, 22050, 2205));
    ASSERT_TRUE(Ostrel::SoundManager::GetInstance()->Init());
    // The source reads nextRandom_ at each call, so a test can change the number between frames.
    // It is 0 unless set.
    Ostrel::SetRandomSource([this] { return nextRandom_; });
    ResetPlayerConfig();
    BindGameInput(&input_);
    RecordSounds();
  }

  void TearDown() override {
    // Leave comes first, while the bank and the sound manager are still there to take things back.
    // entered_ keeps a screen from being left twice, and still covers a test that stopped at a
    // failed ASSERT.
    if (entered_ && screen_) screen_->Leave();
    SoundBank::GetInstance()->ReleaseAll();
    // The loader and the random source hold lambdas that captured this fixture, so both are
    // replaced before it is destroyed.
    SoundBank::GetInstance()->SetLoaderForTesting({});
    SoundBank::GetInstance()->SetEnabled(false);
    Ostrel::SetRandomSource({});
    Ostrel::Settings::GetInstance()->Clear();
    Ostrel::SoundManager::DestroyInstance();
    Ostrel::Labels::DestroyInstance();
    ResetPlayerConfig();
  }

  void EnterScreen(Ostrel::StateBase* screen) {
    screen_ = screen;
    screen_->Enter();
    entered_ = true;
  }
  void LeaveScreen() {
    screen_->Leave();
    entered_ = false;
  }

  // One frame as the state manager runs it: input, then update, then the end of the input frame.
  void Frame(double ms = 16.0) {
    // A click lasts one frame, because pressed[0] is cleared after Update has read its effects.
    // Whole milliseconds keep the clock, which drops fractions, in step with Update.
    screen_->HandleInput(&input_);
    clock_.Advance(static_cast<uint32_t>(ms));
    screen_->Update(ms);
    input_.GetKeyboard()->EndFrame();
    input_.GetMouse()->pressed[0] = 0;
  }
  void Frames(int count, double ms = 16.0) {
    for (int i = 0; i < count; ++i) Frame(ms);
  }
  void Tap(int key) {
    input_.GetKeyboard()->KeyDown(key);
    Frame();
    // The key goes up after the frame, so the next Tap is a new press.
    input_.GetKeyboard()->KeyUp(key);
  }
  void PointAt(float x, float y, bool click = false) {
    Ostrel::Mouse* mouse = input_.GetMouse();
    mouse->x = static_cast<int32_t>(x);
    mouse->y = static_cast<int32_t>(y);
    mouse->pressed[0] = click ? 1 : 0;
    Frame();
  }
  void PointAway() { PointAt(0.0f, 2000.0f); }

  std::wstring PendingScreen() {
    Ostrel::KernelEvent* event = screen_->GetPendingEvent();
    // No event, an event of another type and one without a name all give the empty string. The
    // event stays pending until TakePendingEvent.
    if (!event || event->type != Ostrel::ActivateState || event->strings.empty()) return L"";
    return event->strings[0];
  }
  bool QuitPending() {
    Ostrel::KernelEvent* event = screen_->GetPendingEvent();
    return event && event->type == Ostrel::Quit;
  }

  // Every sound request of the bank, as "+14" (play), "+15L" (play looping), "-15" (stop).
  void RecordSounds() {
    SoundBank::Loader loader;
    // Any file name yields the same dummySound_, which the fixture owns, so unload has nothing to
    // free.
    loader.load = [this](const std::wstring&) { return &dummySound_; };
    loader.unload = [](Ostrel::Sound*) {};
    loader.played = [this](int id, bool loop) {
      sounds_.push_back("+" + std::to_string(id) + (loop ? "L" : ""));
    };
    loader.stopped = [this](int id) { sounds_.push_back("-" + std::to_string(id)); };
    SoundBank::GetInstance()->SetLoaderForTesting(std::move(loader));
    SoundBank::GetInstance()->SetEnabled(true);
  }
  size_t CountSound(const std::string& entry) const {
    // Entries must match whole: a looping start of 15 counts under "+15L", not under "+15".
    return static_cast<size_t>(std::count(sounds_.begin(), sounds_.end(), entry));
  }

  FakeClock clock_;
  RenderScratch scratch_;
  Ostrel::InputManager input_{nullptr, false};
  Ostrel::StateBase* screen_ = nullptr;
  bool entered_ = false;
  int nextRandom_ = 0;
  Ostrel::Sound dummySound_{0};
  std::vector<std::string> sounds_;
};

}  // namespace Testing
