/*
 * Runs a level from loading to a win, game over or quit, steered by one phase value. HandleInput
 * and Update both switch on that phase: input pauses, skips and confirms, while Update counts the
 * timers and then steps the HUD, the grid and the player. Enter builds the screen for a visit and
 * RestartLevel swaps the level inside it, so both reset the play state and empty the grid before
 * LoadLevel. The ways out to the menus go through HandOverToMenus, which settles the carried
 * score, shuts out further input and posts the switch.
 */
#include "game/GameState.h"

#include <cstdio>

#include "engine/audio/SoundManager.h"
#include "engine/effects/FadeEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneManager.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureSprite.h"
#include "engine/script/Labels.h"
#include "engine/state/StateManager.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "engine/util/StringUtil.h"
#include "game/BlockFactory.h"
#include "game/BlockGrid.h"
#include "game/DobsLabelComponent.h"
#include "game/GameProgress.h"
#include "game/LevelLoader.h"
#include "game/Player.h"
#include "game/SoundBank.h"
#include "game/Tutorial.h"
#include "platform/Cursor.h"

namespace {

constexpr float kNoticeZ = 10.0f;
constexpr double kSpawnInterval = 2000.0;
constexpr double kBonusStepInterval = 200.0;
constexpr double kFurnaceInterval = 10000.0;

// These are the component names the notices are looked up by. BuildNotices reads two more tables
// by the same index, so a name added here needs an entry at the same place in both.
const char* const kNotices[] = {"notif_level",    "notif_getready",  "notif_youwin",
                                "notif_gameover", "notif_pressfire", "notif_hurry"};

// Keyboard action first, the joystick action only when the keyboard one does not hold.
bool Pressed(Ostrel::InputManager* in, const char* key, const char* pad) {
  return in->IsKeyPressed(key) || in->IsPadPressed(pad);
}
bool Held(Ostrel::InputManager* in, const char* key, const char* pad) {
  return in->IsKeyHeld(key) || in->IsPadHeld(pad);
}
bool Released(Ostrel::InputManager* in, const char* key, const char* pad) {
  return in->IsKeyReleased(key) || in->IsPadReleased(pad);
}

}  // namespace

// The factory object lives as long as the screen; only its contents come and go with Enter and
// Leave. The player and the level loader, in contrast, are made anew for each visit.
GameState::GameState() : blockFactory(std::make_unique<BlockFactory>()) {}

GameState::~GameState() {
  spritePool.clear();
  spawnColumns.clear();
  // The player calls back into this screen while it goes.
  player.reset();
}

// Both callers run this before LoadLevel, so whatever the load sets is kept. The score and the
// level number are not touched here.
void GameState::ResetPlayState() {
  spawnTimer = furnaceTimer = bonusStepTimer = introTimer = 0.0;
  blockSerial = 0;
  reincarnationPending = reincarnationActive = 0;
  reincarnationRow = 0;
  reincarnationCol_ = -1;
  phase = GamePhase::Playing;
  pauseItem = -1;
}

void GameState::Enter() {
  left_ = false;
  // Only Enter clears this flag, so after a hand-over the screen takes no input until it is
  // entered again.
  handedOver_ = false;
  SoundBank::GetInstance()->ReleaseAll();
  ResetPlayState();
  frameMs_ = 0.0;
  blockFactory->Load();
  pickupFactory.Load();
  blockEffects.Load();
  projectiles.Load(this);
  ::EmptyGrid();
  BuildNotices();
  BuildPauseMenu();

  player = std::make_unique<Player>(this);
  levelLoader = std::make_unique<LevelLoader>();
  LoadLevel();

  ResetCamera();
  Platform::ShowCursor(false);

  CreateHud();
  shownWeapon = shownAmmo = shownScore = 0;
  if (player) player->AddScore(g_CarriedScore);
  RefreshHud(0.0);
  Ostrel::SoundManager::GetInstance()->PlayMusic(L"data/theme.ogg");
}

void GameState::Leave() {
  // The loops are stopped while the bank still holds their sounds, then the bank releases
  // everything.
  StopLoopSounds();
  SoundBank::GetInstance()->ReleaseAll();
  blockFactory->Unload();
  pickupFactory.Unload();
  blockEffects.Unload();
  projectiles.Unload();
  spritePool.clear();
  spawnColumns.clear();
  levelLoader.reset();
  player.reset();
  background.reset();
  parallax1.reset();
  parallax2.reset();
  ::EmptyGrid();
  ui_->Clear();
  scene_->Clear();
  Platform::ShowCursor(true);
  shownWeapon = shownAmmo = shownScore = 0;
  levelLoaded_ = false;
  left_ = true;
}

void GameState::BuildNotices() {
  // Only the "press fire" notice stays in place after dropping in; the others fly off again by
  // themselves.
  const bool stays[] = {false, false, false, false, true, false};
  const char* const labels[] = {nullptr,
                                "LABEL_NOTIF_GETREADY",
                                "LABEL_NOTIF_YOUWIN",
                                "LABEL_NOTIF_GAMEOVER",
                                "LABEL_NOTIF_PRESSFIRE",
                                "LABEL_NOTIF_HURRY"};
  for (size_t i = 0; i < std::size(kNotices); ++i) {
    // The level notice has no fixed label because its text contains the level number; RestartLevel
    // sets it again for each level.
    const std::wstring text = labels[i] ? Ostrel::Labels::GetInstance()->GetLabel(labels[i]) : LevelTitle(64);
    auto notice = std::make_unique<DobsLabelComponent>(text, stays[i]);
    notice->SetPosition({0.0f, -600.0f, kNoticeZ});
    ui_->AddComponent(std::move(notice), kNotices[i]);
  }
}

// The limit counts the whole text, label and number together. Cutting happens at the end, so a
// label that is too long costs the number first.
std::wstring GameState::LevelTitle(size_t maxChars) const {
  std::wstring text =
      Ostrel::Labels::GetInstance()->GetLabel("LABEL_NOTIF_LEVEL") + L" " + std::to_wstring(g_CurrentLevel);
  if (text.size() > maxChars) text.resize(maxChars);
  return text;
}

// Gives null both for an unknown name and for a component of another type, which is why the three
// helpers below can be called at any time. The UI manager keeps ownership.
DobsLabelComponent* GameState::Notice(const char* name) const {
  auto* component = ui_->FindComponent(name);
  return dynamic_cast<DobsLabelComponent*>(component);
}

void GameState::ShowNotice(const char* name, float targetY, float delay) {
  if (auto* notice = Notice(name)) notice->Show(targetY, delay);
}

void GameState::HideNotice(const char* name) {
  if (auto* notice = Notice(name)) notice->Hide();
}

bool GameState::IsNoticeShowing(const char* name) const {
  auto* notice = Notice(name);
  return notice && notice->IsShowing();
}

void GameState::Update(double ms) {
  // Pausing does not skip the updates but passes them 0 ms, so the timers counted here stand
  // still.
  const double dt = phase == GamePhase::Paused ? 0.0 : ms;
  // A level that failed to load is left at the end of this frame; nothing of it runs.
  if (!levelLoaded_) return;
  frameMs_ = dt;

  if (background) background->Update(dt);
  if (parallax1) parallax1->Update(dt);
  if (parallax2) parallax2->Update(dt);
  // RestartLevel suspends the screen while it replaces the level, and the scene and UI are not
  // stepped during that time.
  if (!IsSuspended()) {
    scene_->Update(dt);
    ui_->Update(dt);
  }
  blockEffects.Update(dt);
  projectiles.Update(dt);

  switch (phase) {
    case GamePhase::Intro:
      introTimer -= dt;
      if (introTimer <= 0.0) phase = GamePhase::Playing;
      break;
    case GamePhase::Playing:
      spawnTimer += dt;
      // The timer restarts at 0 and drops the excess. With steady 16 ms frames, 125 frames make
      // exactly 2000, which is not yet enough, so a block comes every 126 frames or 2016 ms.
      if (spawnTimer > kSpawnInterval) {
        spawnTimer = 0.0;
        SpawnBlock(true, -1, -1, false);
      }
      UpdateTimer(dt);
      break;
    case GamePhase::Won:
      bonusStepTimer += dt;
      // Pays one point per whole second left, up to ten per step. With 23500 ms left the steps add
      // 10, 10 and 3 points, leaving 13500, 3500 and then 0 ms.
      if (bonusStepTimer > kBonusStepInterval && timeLeft > 0.0) {
        bonusStepTimer = 0.0;
        if (timeLeft >= 10000.0) {
          timeLeft -= 10000.0;
          if (player) player->AddScore(10);
        } else {
          if (player) player->AddScore(static_cast<int32_t>(timeLeft / 1000.0));
          // Set to exactly 0 rather than reduced, because HandleInput compares with 0.0 before it
          // lets the player go on.
          timeLeft = 0.0;
        }
        if (timeLeft <= 0.0) SoundBank::GetInstance()->Stop(SOUND_SCORE);
        UpdateTimer(0.0);
      }
      break;
    default:
      break;
  }

  // From here on the steps run in each phase, not just while playing, and they already see a phase
  // changed by the switch above.
  RefreshHud(dt);
  UpdateGrid();
  if (player) player->Update(dt);

  furnaceTimer += dt;
  if (furnaceTimer > kFurnaceInterval) {
    // Starting part of the way in varies the pause between animations. A random value of 0.5
    // restarts the timer at 2500, so the next one comes after a little more than 7500 ms.
    furnaceTimer = Ostrel::Random() * 5000.0f;
    AnimateFurnaces();
  }
}

void GameState::Draw(double ms) {
  const double dt = phase == GamePhase::Paused ? 0.0 : ms;
  if (background) background->Render(dt);
  if (parallax1) parallax1->Render(dt);
  if (parallax2) parallax2->Render(dt);
  StateBase::Draw(dt);
  projectiles.Draw(dt);
  if (player && phase != GamePhase::Paused) player->Render(dt);
  blockEffects.Draw(dt);
}

void GameState::HandleInput(Ostrel::InputManager* input) {
  // Once the screen has handed over, the next screen's Enter runs on the worker while this one
  // still gets the frames: nothing more may act, above all not on the carried score.
  if (!input || !levelLoaded_ || handedOver_) return;
  switch (phase) {
    case GamePhase::Playing: {
      if (input->IsKeyPressed("back")) {
        // Kept so that "back" in the pause menu can return to it. The early return keeps this
        // frame's movement keys from reaching the player.
        phaseBeforePause = phase;
        phase = GamePhase::Paused;
        ShowPauseMenu();
        Platform::ShowCursor(true);
        return;
      }
      if (!player) return;
      // Releases are handled before held keys. Letting go of left while right is held stops the
      // player and starts the run to the right within the same frame.
      if (input->IsKeyReleased("move_left") || input->IsKeyReleased("move_right") ||
          input->IsPadReleased("joy_left") || input->IsPadReleased("joy_right")) {
        player->Stop();
      }
      // Left wins when both directions are held, and below bumbreak wins over kick. Jumping and
      // firing are tested separately, so they combine with running.
      if (Held(input, "move_left", "joy_left")) {
        player->Run(true);
      } else if (Held(input, "move_right", "joy_right")) {
        player->Run(false);
      }
      if (Held(input, "bumbreak", "joy_down")) {
        player->Bumbreak();
      } else if (Held(input, "kick", "joy_kick")) {
        player->Kick();
      }
      if (Held(input, "jump", "joy_jump")) player->Jump();
      if (Held(input, "fire", "joy_fire")) player->Fire(&projectiles);
      if (Released(input, "fire", "joy_fire")) player->StopFire();
      break;
    }
    case GamePhase::WaitingForFire:
      // The window is only asked to close on a press, and play resumes only when the call reports
      // success.
      if (Pressed(input, "fire", "joy_fire") && DismissTutorialWindow(scene_.get())) {
        phase = GamePhase::Playing;
        // The window and its pages are gone for this level: their textures need not stay.
        Ostrel::TextureManager::DropUnused();
      }
      break;
    case GamePhase::Intro:
      if (!Pressed(input, "fire", "joy_fire")) break;
      // The first press skips the level title and gives "get ready" 1500 ms; a press during "get
      // ready" ends the intro. With neither notice showing, the press does nothing and the timer
      // runs on.
      if (IsNoticeShowing("notif_level")) {
        HideNotice("notif_level");
        // Hidden first because Show is ignored while a notice is already showing, for instance
        // when it is still waiting for its delay.
        HideNotice("notif_getready");
        ShowNotice("notif_getready", 0.0f, 0.0f);
        introTimer = 1500.0;
      } else if (IsNoticeShowing("notif_getready")) {
        HideNotice("notif_getready");
        // The phase is left alone here; the next Update finds the timer used up and switches to
        // Playing.
        introTimer = 0.0;
      }
      break;
    case GamePhase::Won:
      if (Pressed(input, "fire", "joy_fire") && timeLeft == 0.0) {
        SoundBank::GetInstance()->Stop(SOUND_SCORE);
        if (g_CurrentLevel >= kLastLevel) {
          HandOverToMenus(L"game_complete", shownScore);
        } else {
          // RestartLevel takes the score from the player itself. This copy is what quitting from
          // the pause menu hands over later.
          g_CarriedScore = shownScore;
          // The next level is unlocked before the number moves on: winning level 12 unlocks 13,
          // then makes 13 current, and RestartLevel builds it from that number.
          UnlockLevel(g_CurrentLevel + 1);
          ++g_CurrentLevel;
          RestartLevel();
        }
        // Drops this frame's key presses so that the same "fire" does not act on the new level
        // too.
        input->GetKeyboard()->ClearFrameKeys();
      }
      break;
    case GamePhase::GameOver:
      if (Pressed(input, "fire", "joy_fire")) {
        HandOverToMenus(QualifiesForHighscore(shownScore) ? L"highscore" : L"selectlevel", shownScore);
        Ostrel::SoundManager::GetInstance()->PlayMusic(L"data/menus.ogg");
      }
      break;
    case GamePhase::Paused:
      PauseInput(input);
      break;
  }
}

// Only leaves a request behind; the switch happens later, and this screen goes on receiving frames
// until then.
void GameState::LeaveTo(const std::wstring& screen) {
  auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
  event->strings.push_back(screen);
  SetPendingEvent(std::move(event));
}

void GameState::HandOverToMenus(const std::wstring& wanted, int32_t score) {
  // A screen this build does not have hands over to the level selection instead, so the
  // player is never left without a screen.
  std::wstring screen = wanted;
  Ostrel::StateManager* states = Ostrel::g_StateManager;
  if (states && screen != L"selectlevel" && !states->HasState(Ostrel::ToNarrow(screen)) &&
      states->HasState("selectlevel")) {
    Ostrel::Log(1, "No screen '%s': going to the level selection.", Ostrel::ToNarrow(screen).c_str());
    screen = L"selectlevel";
  }
  // The high-score screen takes the score (and clears it when it is entered); the closing screen
  // passes it on to the high-score screen. The level selection records nothing, and the next game
  // must not start with it. Written once, before the switch is asked for.
  g_CarriedScore = screen == L"highscore" || screen == L"game_complete" ? score : 0;
  // Set before the request goes out, so that HandleInput cannot start a second hand-over or change
  // the score.
  handedOver_ = true;
  LeaveTo(screen);
}

void GameState::BuildPauseMenu() {
  Ostrel::TextureParams params;
  auto cogwheel = std::make_unique<Ostrel::ImageComponent>();
  cogwheel->SetSprite(L"PD_PAUSE_MENU", L"", params, true);
  cogwheel->SetAnchor(0, 1);
  // Parked at x -768; ShowPauseMenu slides it to -512. The buttons are its children, so that one
  // slide brings in the whole menu.
  cogwheel->SetPosition({-768.0f, 0.0f, 100.0f});
  const struct {
    const char* name;
    const wchar_t* sprite;
    Ostrel::Vector3 at;
  } items[] = {{"pauseresume", L"ID_RESUME", {140.0f, 0.0f, 101.0f}},
               {"pauserestart", L"ID_RESTART", {100.0f, 110.0f, 101.0f}},
               {"pausequit", L"ID_QUIT", {100.0f, -110.0f, 101.0f}}};
  for (const auto& item : items) {
    auto button = std::make_unique<Ostrel::ImageComponent>();
    Ostrel::TextureParams buttonParams;
    button->SetSprite(L"PD_Menu_Buttons", item.sprite, buttonParams, true);
    button->SetPosition(item.at);
    cogwheel->AddChild(std::move(button), item.name);
  }
  ui_->AddComponent(std::move(cogwheel), "cogwheel");

  auto fade = std::make_unique<Ostrel::ImageComponent>();
  fade->SetSize(1024.0f, 768.0f);
  // Stays in the UI with alpha 0 and is raised to 0.5 by the pause. Its z of 99 lies just below
  // the cogwheel at 100 and the buttons at 101.
  fade->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
  fade->SetPosition({0.0f, 0.0f, 99.0f});
  ui_->AddComponent(std::move(fade), "fade");
}

void GameState::ShowPauseMenu() {
  // Nothing of the game keeps sounding while it stands still: the run and the fart end (held
  // keys start them again after the pause) and the loops stop.
  if (player) {
    player->Stop();
    player->StopFire();
  }
  StopLoopSounds();
  SoundBank::GetInstance()->Play(SOUND_PAUSE, false);
  if (auto* fade = dynamic_cast<Ostrel::ImageComponent*>(ui_->FindComponent("fade"))) {
    // Begins at the present alpha, as the slide below begins at the present position, so a menu
    // reopened while still closing does not jump.
    fade->AddEffect(std::make_unique<Ostrel::FadeEffect>(fade, 150.0f, 0.0f, fade->GetColor(0).a, 0.5f));
  }
  if (auto* cog = ui_->FindComponent("cogwheel")) {
    Ostrel::SpriteBase* sprite = cog->GetSprite();
    sprite->AddEffect(std::make_unique<Ostrel::SlideEffect>(
        sprite, sprite->GetPosition(), Ostrel::Vector3{-512.0f, 0.0f, 100.0f}, 500.0f, 0.0f));
  }
}

// Also runs when RestartLevel follows a win and the menu is not open; both effects then lead from
// the resting values to the same values.
void GameState::HidePauseMenu() {
  if (auto* fade = dynamic_cast<Ostrel::ImageComponent*>(ui_->FindComponent("fade"))) {
    fade->AddEffect(std::make_unique<Ostrel::FadeEffect>(fade, 150.0f, 0.0f, fade->GetColor(0).a, 0.0f));
  }
  if (auto* cog = ui_->FindComponent("cogwheel")) {
    Ostrel::SpriteBase* sprite = cog->GetSprite();
    sprite->AddEffect(std::make_unique<Ostrel::SlideEffect>(
        sprite, sprite->GetPosition(), Ostrel::Vector3{-768.0f, 0.0f, 100.0f}, 500.0f, 0.0f));
  }
  pauseItem = -1;
}

void GameState::PauseInput(Ostrel::InputManager* input) {
  if (input->IsKeyPressed("back")) {
    // The phase must change before ResumeLoopSounds, which does nothing unless the game is in
    // Playing.
    phase = phaseBeforePause;
    HidePauseMenu();
    Platform::ShowCursor(false);
    ResumeLoopSounds();
    return;
  }
  Ostrel::Mouse* mouse = input->GetMouse();
  const std::string hit =
      mouse ? ui_->PickComponent(static_cast<float>(mouse->x), static_cast<float>(mouse->y)).name : "";
  // Worked out anew on each paused frame, so it follows the pointer, and a click acts only on the
  // button under it. Without a mouse it is -1.
  pauseItem = hit == "pauseresume" ? 0 : hit == "pauserestart" ? 1 : hit == "pausequit" ? 2 : -1;
  if (!mouse || !mouse->pressed[0] || pauseItem < 0) return;
  Platform::ShowCursor(false);
  switch (pauseItem) {
    case 0:
      phase = GamePhase::Playing;
      HidePauseMenu();
      ResumeLoopSounds();
      break;
    case 1:
      // The phase needs no change here, since ResetPlayState inside RestartLevel already ends the
      // pause.
      RestartLevel();
      StopLoopSounds();
      break;
    case 2:
      // Hands over the score carried into the level, not the one shown, so points gained in an
      // abandoned level are not recorded.
      HandOverToMenus(QualifiesForHighscore(g_CarriedScore) ? L"highscore" : L"selectlevel", g_CarriedScore);
      StopLoopSounds();
      Ostrel::SoundManager::GetInstance()->PlayMusic(L"data/menus.ogg");
      break;
  }
}

// Serves both a retry and the next level without leaving the screen. The block and pickup
// factories, the notices and the pause menu are kept; the player, the pictures, the scene, the
// grid and the projectiles are replaced.
void GameState::RestartLevel() {
  SetSuspended(true);
  // Must be read before the old player is destroyed; the new player starts with it.
  const int32_t score = player ? player->GetScore() : 0;
  player.reset();
  player = std::make_unique<Player>(this);
  player->AddScore(score);

  HidePauseMenu();
  ui_->RemoveComponent("stars");
  // This matters above all for "press fire", which was built to stay and would not fly off by
  // itself.
  for (const char* name : kNotices) HideNotice(name);

  parallax1.reset();
  parallax2.reset();
  background.reset();
  levelLoader.reset();
  ::EmptyGrid();
  scene_->Clear();
  spawnColumns.clear();
  spritePool.clear();
  // Projectiles and effects of the old level must not act on the new one.
  projectiles.Unload();
  projectiles.Load(this);

  player->Reset();
  ResetPlayState();

  ResetCamera();
  ShowScaffoldCount(0);
  RefreshHud(0.0);
  // The level number may have moved on since the notice was built.
  if (auto* notice = Notice("notif_level")) notice->SetText(LevelTitle(64));
  if (auto* level = dynamic_cast<Ostrel::TextSprite*>(ui_->FindComponent("level")))
    level->SetText(LevelTitle(128));

  levelLoader = std::make_unique<LevelLoader>();
  // On entering, the HUD is built after the level and shows its time from the start.
  if (LoadLevel()) ShowTimeText();
  Ostrel::SoundManager::GetInstance()->PlayMusic(L"data/theme.ogg");
  SetSuspended(false);
}

void GameState::ResetCamera() {
  // A close-up glide of the last win may still run: it ends here, or the next level would be
  // played in close-up.
  Ostrel::Camera* camera = scene_->GetCamera();
  camera->EndGlides();
  // The camera and its target share x 0 and y 32, so the view is straight on, without tilt.
  camera->MoveTo(0.0f, 32.0f, 1.25f, false);
  camera->LookAt(0.0f, 32.0f, -1.0f, false);
}

// Only notes the request. A second one made before the first is handled replaces the row.
void GameState::RequestReincarnation(int32_t row) {
  reincarnationPending = 1;
  reincarnationRow = row;
}

void GameState::ResumeLoopSounds() {
  if (phase != GamePhase::Playing) return;
  // A crushed player's star power stays silent until it ends with the respawn.
  if (player && player->HasStarPower() && player->HasFlag(Player::kActive)) PlayLoopSound(SOUND_STARPOWER);
  // The fast clock runs from 0:30 down to 0:11, in a level that started above 0:30.
  const int32_t s = static_cast<int32_t>(timeLeft / 1000.0);
  // Whole seconds count: 30900 ms gives 30 and plays, 10999 ms gives 10 and stays silent. A level
  // of 30500 ms also counts as 30, so it never gets the fast clock here.
  if (s > 10 && s <= 30 && static_cast<int32_t>(levelTime / 1000.0) > 30) PlayLoopSound(SOUND_FASTCLOCK);
}

// A new looping sound must be added to this list, or it would go on through the pause menu and
// after leaving the screen.
void StopLoopSounds() {
  SoundBank* bank = SoundBank::GetInstance();
  for (int id : {SOUND_STARPOWER, SOUND_PLAYER_WALK, SOUND_FART1, SOUND_FART2, SOUND_FASTCLOCK, SOUND_SCORE})
    bank->Stop(id);
}

void PlayLoopSound(int id) {
  SoundBank* bank = SoundBank::GetInstance();
  // Stopping first makes a repeated call restart the loop instead of adding to one already
  // running.
  bank->Stop(id);
  bank->Play(id, true);
}
