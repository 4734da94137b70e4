#include "frontend/Plonks.h"

#include <memory>

#include "engine/audio/SoundManager.h"
#include "engine/render/TextureManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/settings/Settings.h"
#include "engine/state/StateManager.h"
#include "frontend/CommunityState.h"
#include "frontend/GameCompleteState.h"
#include "frontend/HighscoreState.h"
#include "frontend/LoginState.h"
#include "frontend/MainMenuState.h"
#include "frontend/MenuBackground.h"
#include "frontend/OptionsState.h"
#include "frontend/SelectCharacterState.h"
#include "frontend/SelectLevelState.h"
#include "frontend/SplashState.h"
#include "game/GameState.h"
#include "game/HighscoreTable.h"
#include "game/InputBindings.h"
#include "game/PlayerProfile.h"
#include "game/SoundBank.h"
#include "tools/EditorState.h"
#include "tools/FontEditorState.h"

Plonks::Plonks(const LaunchOptions& options) : editorMode_(options.editor), fontsMode_(options.fonts) {}

void Plonks::OnStartup() {
  Ostrel::ResourceManager::GetInstance()->useLooseFiles = true;
  BindGameInput(GetInput());
  // The level editor is the only screen; the game's data, music and screens stay untouched.
  if (editorMode_) {
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    states->RegisterState("editor", std::make_unique<EditorState>());
    states->ActivateState("editor");
    return;
  }
  // The font preview is the only screen; the game's data, music and screens stay untouched.
  if (fontsMode_) {
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    // Takes the same name as the level editor without a clash, since the editor branch has
    // returned by now; with both options set the level editor wins.
    states->RegisterState("editor", std::make_unique<FontEditorState>());
    states->ActivateState("editor");
    return;
  }

  HighscoreTable::GetInstance()->Load();
  LoadPlayerConfig();
  Ostrel::Settings::GetInstance()->Load("data");
  MenuBackground::GetInstance()->Build();
  SoundBank::GetInstance()->SetEnabled(true);
  Ostrel::SoundManager::GetInstance()->PlayMusic(L"data/menus.ogg");
  RegisterScreens();
  Ostrel::ResourceManager::GetInstance()->LoadLanguage(L"ENGLISH");
  // Last, because the name must be registered and the language loaded before a screen's Enter
  // looks up its labels.
  Ostrel::StateManager::GetInstance()->ActivateState("splash");
}

void Plonks::OnFrame() {
  MenuBackground* background = g_MenuBackground;
  Ostrel::StateManager* states = Ostrel::g_StateManager;
  if (!background || !states) return;
  Ostrel::StateBase* game = states->GetState("game");
  // Switches are asked for in a frame on this thread, so a switch away from the game screen is
  // pending (or done) by the next pass; the textures requested then are uploaded in that pass,
  // before its frame, the first that may show a menu. The pending flag is read before the
  // current screen: a switch ending in between leaves a menu current.
  bool inGame = false;
  if (game && !states->IsSwitchPending()) inGame = states->GetCurrent() == game;
  if (inGame && background->IsHeld()) {
    background->LetGo();
    Ostrel::TextureManager::DropUnused();
  } else if (!inGame && !background->IsHeld()) {
    background->Hold();
  }
}

// The names are what screens put into their ActivateState events, for example "mainmenu" and
// "selectlevel" from the character screen; renaming one here breaks those switches.
void Plonks::RegisterScreens() {
  Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
  states->RegisterState("splash", std::make_unique<SplashState>());
  states->RegisterState("login", std::make_unique<LoginState>());
  states->RegisterState("mainmenu", std::make_unique<MainMenuState>());
  states->RegisterState("selectcharacter", std::make_unique<SelectCharacterState>());
  states->RegisterState("selectlevel", std::make_unique<SelectLevelState>());
  states->RegisterState("game", std::make_unique<GameState>());
  states->RegisterState("optionsstate", std::make_unique<OptionsState>());
  states->RegisterState("game_complete", std::make_unique<GameCompleteState>());
  states->RegisterState("community", std::make_unique<CommunityState>());
  states->RegisterState("highscore", std::make_unique<HighscoreState>());
}

void Plonks::OnShutdown() {
  HighscoreTable::DestroyInstance();
  Ostrel::Settings::DestroyInstance();
  MenuBackground::DestroyInstance();
  // A null result is skipped: in the tool modes OnStartup does not touch the bank. Sounds are
  // released before the bank is destroyed.
  if (SoundBank* bank = SoundBank::Existing()) {
    bank->SetEnabled(false);
    bank->ReleaseAll();
    SoundBank::DestroyInstance();
  }
}
