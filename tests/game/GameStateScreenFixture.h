#pragma once

// The game screen entered on a level file of the scratch data folder, driven frame by frame as
// the state manager runs it, with the generated HUD, pause-menu and star art in place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/core/KernelEvent.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextSprite.h"
#include "engine/ui/ComponentBase.h"
#include "engine/ui/UIManager.h"
#include "game/GameStateFixture.h"
#include "game/InputBindings.h"
#include "game/PlayerProfile.h"
#include "game/SoundBank.h"

namespace Testing {

inline constexpr int kFire = 32;
inline constexpr int kBack = 27;

// The camera of a level's start: from (0, 32, 1.25) towards (0, 32, -1).
inline void ExpectStartView(const Ostrel::Camera& camera) {
  EXPECT_FLOAT_EQ(camera.eye.x, 0.0f);
  EXPECT_FLOAT_EQ(camera.eye.y, 32.0f);
  EXPECT_FLOAT_EQ(camera.eye.z, 1.25f);
  EXPECT_FLOAT_EQ(camera.target.x, 0.0f);
  EXPECT_FLOAT_EQ(camera.target.y, 32.0f);
  EXPECT_FLOAT_EQ(camera.target.z, -1.0f);
}

class GameStateScreenFixture : public GameStateFixture {
 protected:
  void SetUp() override {
    GameStateFixture::SetUp();
    for (const char* file :
         {"textures/PD_HUD.tga", "sprites/PD_HUD.sdt", "textures/PD_Menu_Buttons.tga",
          "sprites/PD_Menu_Buttons.sdt", "textures/PD_PAUSE_MENU.tga", "textures/PD_STAR.tga"})
      CopyData(file);
    scratch_.Texture("PD_LEVEL_BLOCKS_ANIMATED", 256, 256, 0xFF00FFFF);
    scratch_.Sheet("PD_LEVEL_BLOCKS_ANIMATED",
                   "ID_LVL_WALL_STEEL 0 0 64 64\n"
                   "ID_LVL_GOAL_LEFT 64 0 64 64\n"
                   "ID_LVL_GOAL_PLUNGER 128 0 37 64\n");
    ResetPlayerConfig();
    BindGameInput(&input_);
  }

  void TearDown() override {
    if (entered_) game_->Leave();
    if (recording_) {
      SoundBank::GetInstance()->ReleaseAll();
      SoundBank::GetInstance()->SetLoaderForTesting({});
      SoundBank::GetInstance()->SetEnabled(false);
    }
    GameStateFixture::TearDown();
  }

  // A level file: tiles of row 0 in columns 0-4, a wall in column 15 row 6, a goal, and the
  // lines given.
  void WriteLevel(int level, const std::string& extra) {
    std::string text;
    for (int col = 0; col <= 4; ++col) text += "BLOCK " + std::to_string(col) + " 0 ID_LVL_WALL_STEEL\n";
    text += "BLOCK 15 6 ID_LVL_WALL_STEEL\n";
    text += "BLOCK 2 1 ID_LVL_GOAL_LEFT\n";
    text += extra;
    char name[32];
    std::snprintf(name, sizeof name, "data/levels/level%02d.lvl", level);
    scratch_.Dir().Write(name, text);
  }

  void Enter(int level) {
    g_CurrentLevel = level;
    game_ = std::make_unique<GameState>();
    game_->Enter();
    entered_ = true;
  }

  void Press(int key) { input_.GetKeyboard()->KeyDown(key); }
  void Release(int key) { input_.GetKeyboard()->KeyUp(key); }
  // One frame as the state manager runs it: input, then update, then the end of the input frame.
  void Frame(double ms = 16.0) {
    game_->HandleInput(&input_);
    clock_.Advance(static_cast<uint32_t>(ms));
    game_->Update(ms);
    input_.GetKeyboard()->EndFrame();
  }
  void Frames(int count, double ms = 16.0) {
    for (int i = 0; i < count; ++i) Frame(ms);
  }
  void Tap(int key) {
    Press(key);
    Frame();
    Release(key);
    Frame();
  }

  std::wstring PendingScreen() {
    Ostrel::KernelEvent* event = game_->GetPendingEvent();
    if (!event || event->type != Ostrel::ActivateState || event->strings.empty()) return L"";
    return event->strings[0];
  }
  std::wstring TimeText() {
    auto* frame = game_->GetUI()->FindComponent("timeframe");
    auto* label =
        frame ? dynamic_cast<Ostrel::TextSprite*>(frame->GetSprite()->FindChild("timelabel")) : nullptr;
    return label ? label->GetText() : L"?";
  }

  // A file of the generated data folder, copied into the scratch one.
  void CopyData(const std::string& file) {
    std::ifstream in(std::string(PD_DATA_DIR) + "/" + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    scratch_.Dir().Write("data/" + file, bytes);
  }
  // The centre of a pause-menu item once the cogwheel has slid in, in UI coordinates.
  Ostrel::Vector3 PauseItemAt(const char* item) {
    Ostrel::SpriteBase* cog = game_->GetUI()->FindComponent("cogwheel")->GetSprite();
    Ostrel::SpriteBase* child = cog->FindChild(item);
    return {cog->x + (child ? child->x : 0.0f), cog->y + (child ? child->y : 0.0f), 0.0f};
  }
  // Moves the pointer to (x, y) and, when click, presses the left button in the next frame.
  void PointAt(float x, float y, bool click) {
    Ostrel::Mouse* mouse = input_.GetMouse();
    mouse->x = static_cast<int32_t>(x);
    mouse->y = static_cast<int32_t>(y);
    mouse->pressed[0] = click ? 1 : 0;
    Frame();
    mouse->pressed[0] = 0;
  }
  // In a paused game: lets the cogwheel slide in, then clicks the item.
  void ClickPauseItem(const char* item) {
    clock_.Advance(600);
    Frame();
    const Ostrel::Vector3 at = PauseItemAt(item);
    PointAt(at.x, at.y, true);
  }
  Ostrel::TextSprite* HudText(const char* name) {
    auto* frame = game_->GetUI()->FindComponent("hudframe");
    return frame ? dynamic_cast<Ostrel::TextSprite*>(frame->GetSprite()->FindChild(name)) : nullptr;
  }

  // Every sound request of the bank from now on, as "+11" (play), "+27L" (play looping) and "-27"
  // (stop); nothing is heard.
  void RecordSounds() {
    SoundBank::Loader loader;
    loader.load = [this](const std::wstring&) { return &dummySound_; };
    loader.unload = [](Ostrel::Sound*) {};
    loader.played = [this](int id, bool loop) {
      sounds_.push_back("+" + std::to_string(id) + (loop ? "L" : ""));
    };
    loader.stopped = [this](int id) { sounds_.push_back("-" + std::to_string(id)); };
    SoundBank::GetInstance()->SetLoaderForTesting(std::move(loader));
    SoundBank::GetInstance()->SetEnabled(true);
    recording_ = true;
  }
  size_t CountSound(const std::string& entry) const {
    return static_cast<size_t>(std::count(sounds_.begin(), sounds_.end(), entry));
  }
  // Plays minus stops of a looping sound since recording began (stops of a silent sound count 0).
  int LoopsSounding(int id) const {
    int playing = 0;
    for (const std::string& entry : sounds_) {
      if (entry == "+" + std::to_string(id) + "L") ++playing;
      if (entry == "-" + std::to_string(id) && playing > 0) --playing;
    }
    return playing;
  }

  Ostrel::Sound dummySound_{0};
  std::vector<std::string> sounds_;
  bool recording_ = false;
  Ostrel::InputManager input_{nullptr, false};
  bool entered_ = false;
};

}  // namespace Testing
