// The application's start-up and shutdown without a window: what each mode registers, loads and
// starts, and what the bindings answer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "frontend/MenuBackground.h"
#include "frontend/PlonksFixture.h"
#include "tools/EditorState.h"
#include "tools/FontEditorState.h"

namespace {

namespace fs = std::filesystem;

const char* const kBuiltScreens[] = {"splash",      "login",    "mainmenu",     "selectcharacter",
                                     "selectlevel", "game",     "optionsstate", "game_complete",
                                     "community",   "highscore"};
// The tools' screen.
const char* const kAbsentScreens[] = {"editor"};

using PlonksStartupTest = Testing::PlonksFixture;

TEST_F(PlonksStartupTest, TheGameRegistersItsScreensAndShowsTheSplashFirst) {
  ASSERT_FALSE(fs::exists("data/HISCORES.BIN"));
  ASSERT_FALSE(fs::exists("data/profile.cfg"));
  std::ofstream("config/plonkety-dobs/settings.cfg") << "url_dobs = https://own.example.org/\n";
  Start("");
  Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
  for (const char* name : kBuiltScreens) EXPECT_TRUE(states->HasState(name)) << name;
  // Not made up: a request for one of these finds nothing.
  for (const char* name : kAbsentScreens) EXPECT_FALSE(states->HasState(name)) << name;
  WaitForSwitch();
  ASSERT_NE(states->GetCurrent(), nullptr);
  EXPECT_EQ(states->GetCurrent(), states->GetState("splash"));

  // The missing files were written with their defaults on the way.
  EXPECT_TRUE(fs::exists("data/HISCORES.BIN"));
  EXPECT_TRUE(fs::exists("data/profile.cfg"));
  EXPECT_FALSE(HighscoreTable::GetInstance()->GetEntries().empty());
  ASSERT_NE(SoundBank::Existing(), nullptr);
  EXPECT_TRUE(SoundBank::Existing()->IsEnabled());
  EXPECT_TRUE(Ostrel::SoundManager::GetInstance()->HasMusic());
  // The settings: the data folder's defaults, the user's own file over them.
  Ostrel::Settings* settings = Ostrel::Settings::GetInstance();
  EXPECT_TRUE(settings->Has(Ostrel::Settings::kUrlFacebook));
  EXPECT_EQ(settings->Get(Ostrel::Settings::kUrlDobs), "https://own.example.org/");

  // Shutdown gives the shared data back; the screens go with the state manager later.
  app_->Stop();
  started_ = false;
  EXPECT_EQ(HighscoreTable::Existing(), nullptr);
  EXPECT_EQ(SoundBank::Existing(), nullptr);
  EXPECT_EQ(Ostrel::Settings::Existing(), nullptr);
  EXPECT_EQ(g_MenuBackground, nullptr);
  EXPECT_NE(states->GetState("game"), nullptr);
}

TEST_F(PlonksStartupTest, TheToolsTouchNothingOfTheGame) {
  const struct {
    const char* line;
    bool fontPreview;  // the one screen, "editor", is the font preview, else the level editor
  } modes[] = {{"-editor", false}, {"-fonts", true}, {"-fonts -editor", false}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.line);
    Start(mode.line);
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    for (const char* name : kBuiltScreens) EXPECT_FALSE(states->HasState(name)) << name;
    for (const char* name : {"login", "highscore"}) EXPECT_FALSE(states->HasState(name)) << name;
    if (mode.fontPreview)
      ASSERT_NE(dynamic_cast<FontEditorState*>(states->GetState("editor")), nullptr);
    else
      ASSERT_NE(dynamic_cast<EditorState*>(states->GetState("editor")), nullptr);
    WaitForSwitch();
    EXPECT_EQ(states->GetCurrent(), states->GetState("editor"));
    EXPECT_FALSE(Ostrel::SoundManager::GetInstance()->HasMusic());
    EXPECT_EQ(HighscoreTable::Existing(), nullptr);
    EXPECT_EQ(SoundBank::Existing(), nullptr);
    EXPECT_EQ(g_MenuBackground, nullptr);
    EXPECT_FALSE(fs::exists("data/HISCORES.BIN"));
    EXPECT_FALSE(fs::exists("data/profile.cfg"));
    // The bindings are made in every mode.
    app_->GetInput()->GetKeyboard()->KeyDown(17);
    EXPECT_TRUE(app_->GetInput()->IsKeyPressed("kick"));
    Finish();
    Ostrel::SoundManager::GetInstance()->Init();
  }
}

TEST_F(PlonksStartupTest, TheKeysAnswerTheirActions) {
  Start("");
  Ostrel::InputManager* input = app_->GetInput();
  const struct {
    int key;
    const char* action;
  } keys[] = {{37, "move_left"}, {39, "move_right"}, {38, "jump"}, {40, "bumbreak"},
              {17, "kick"},      {32, "fire"},       {27, "back"}};
  for (const auto& k : keys) {
    input->GetKeyboard()->KeyDown(k.key);
    EXPECT_TRUE(input->IsKeyPressed(k.action)) << k.action;
    for (const auto& other : keys) {
      if (other.key == k.key) continue;
      EXPECT_FALSE(input->IsKeyPressed(other.action)) << k.action << " " << other.action;
    }
    input->GetKeyboard()->KeyUp(k.key);
    input->GetKeyboard()->EndFrame();
  }
}

}  // namespace
