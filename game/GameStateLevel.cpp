// Level start, win and loss.

#include <algorithm>
#include <string>

#include "engine/audio/SoundManager.h"
#include "engine/effects/FadeEffect.h"
#include "engine/kernel/ErrorBox.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneManager.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Log.h"
#include "game/BlockFactory.h"
#include "game/BlockGrid.h"
#include "game/GameProgress.h"
#include "game/GameState.h"
#include "game/LevelLoader.h"
#include "game/Player.h"
#include "game/SoundBank.h"
#include "game/Tutorial.h"
#include "platform/Cursor.h"

namespace {

// Direction words compared without regard to case (ASCII only, as level files are).
int32_t ParallaxDirection(const std::wstring& word) {
  std::wstring lower;
  for (wchar_t ch : word) lower += (ch >= L'A' && ch <= L'Z') ? static_cast<wchar_t>(ch - L'A' + L'a') : ch;
  if (lower == L"up") return Ostrel::ScrollingSprite::kUp;
  if (lower == L"down") return Ostrel::ScrollingSprite::kDown;
  if (lower == L"left") return Ostrel::ScrollingSprite::kLeft;
  if (lower == L"right") return Ostrel::ScrollingSprite::kRight;
  return -1;
}

std::unique_ptr<Ostrel::ScrollingSprite> MakeParallax(const LevelParallax& record, float z) {
  auto layer = std::make_unique<Ostrel::ScrollingSprite>();
  layer->SetTexture(record.sprite);
  layer->SetSize(1280.0f, 1280.0f);
  layer->SetPosition(-640.0f, 640.0f, z);
  const int32_t direction = ParallaxDirection(record.direction);
  // Any other word leaves the layer still; so does a speed that is not positive.
  if (direction >= 0 && record.speed > 0.0f) {
    layer->direction = direction;
    layer->speed = record.speed;
  } else {
    layer->speed = 0.0f;
  }
  layer->ResetTiles();
  return layer;
}

}  // namespace

// The share of time left sets the stars: of 120 s, 90 s left is 0.75 and gives 3, 60 s gives 2 and
// 30 s gives 1. A level time of 0 or less skips the division and gives 1.
int32_t StarRating(double timeLeftAtWin, double levelTime) {
  // Narrowed to float before it meets the float bounds: 0.3f lies slightly above the double 0.3,
  // so 36 s of 120 s would miss the second star if compared as a double.
  const float share = levelTime > 0.0 ? static_cast<float>(timeLeftAtWin / levelTime) : 0.0f;
  return share >= 0.7f ? 3 : share >= 0.3f ? 2 : 1;
}

// Levels 0 to 99 get two digits: 7 gives level07, 12 gives level12.
std::wstring LevelName(int32_t level) {
  wchar_t name[32];
  swprintf(name, 32, L"level%d%d", level / 10, level % 10);
  return name;
}

// levelLoaded_ turns true only at the last step, so it stays false after a failed load.
// UnlockLevel runs before the loader and so takes place even when the load then fails.
bool GameState::LoadLevel() {
  levelLoaded_ = false;
  lastShownSecond_ = 0;
  UnlockLevel(g_CurrentLevel);
  const std::wstring name = LevelName(g_CurrentLevel);

  scene_->sortEnabled = false;

  auto steam = std::make_unique<Ostrel::ParticleSprite>();
  steam->GetSystem()->Load(L"menu_steam");
  steam->SetPosition({0.0f, -600.0f, 3.0f});
  scene_->AddSprite(std::move(steam), "steam");
  CreateOoze();

  std::vector<LevelWeight> weights;
  std::vector<LevelParallax> parallax;
  std::wstring backgroundName;
  // -1 marks a value the level leaves open; the steps after the load then choose the spawn cell or
  // the time.
  int32_t spawnCol = -1;
  int32_t spawnRow = -1;
  int32_t time = -1;
  if (!levelLoader || !levelLoader->LoadLevel(name, scene_.get(), weights, parallax, backgroundName, spawnCol,
                                              spawnRow, time)) {
    FailLevelLoad(name);
    return false;
  }

  blockFactory->SetWeights(weights);
  // The layers come as a pair: a single record makes none, and records after the second are
  // ignored.
  if (parallax.size() >= 2) {
    parallax1 = MakeParallax(parallax[0], 1.0f);
    parallax2 = MakeParallax(parallax[1], 2.0f);
  }
  // A level without a backdrop shows none (rather than an untextured 1800 x 1800 quad).
  if (!backgroundName.empty()) {
    background = std::make_unique<Ostrel::TextureSprite>();
    Ostrel::TextureParams params;
    background->SetSprite(backgroundName, L"", params, false);
    background->SetSize(1800.0f, 1800.0f);
    background->SetPosition({0.0f, 0.0f, 0.0f});
  }

  // Keeps the columns without a fixed tile in any row. This must come before CreateTrapdoors,
  // which marks the row 0 cells it fills as CELL_FIXED and would so rule out their columns.
  spawnColumns.clear();
  for (int c = 0; c < kGridColumns; ++c) {
    bool hasFixed = false;
    for (int r = 0; r < kGridRows; ++r) hasFixed = hasFixed || CellAt(c, r).Has(CELL_FIXED);
    if (!hasFixed) spawnColumns.push_back(c);
  }
  CreateTrapdoors();

  ShowGoalHelpers(scene_.get());
  if (ShowTutorialWindow(scene_.get())) {
    phase = GamePhase::WaitingForFire;
  } else {
    ShowNotice("notif_level", 0.0f, 0.0f);
    ShowNotice("notif_getready", 0.0f, 1700.0f);
    phase = GamePhase::Intro;
    introTimer = 3000.0;
  }

  // With no spawn cell given, row 1 is searched from column 9 leftwards for a cell without a
  // sprite: if columns 9 and 8 are taken and 7 is free, the player starts in 7. If all ten are
  // taken, column 9 stands.
  if (spawnCol == -1 && spawnRow == -1) {
    spawnRow = 1;
    spawnCol = 9;
    for (int c = 9; c >= 0; --c) {
      if (!CellAt(c, 1).sprite) {
        spawnCol = c;
        break;
      }
    }
  }
  if (player) {
    player->SetPosition({static_cast<float>((spawnCol - 10) * kCellSize + 32),
                         static_cast<float>((spawnRow - 7) * kCellSize), 6.0f});
  }
  // The level gives seconds, the timers hold milliseconds: 90 becomes 90000, and -1 becomes two
  // minutes.
  levelTime = timeLeft = time == -1 ? 120000.0 : time * 1000.0;
  // Capped at 60: a level of 120 s starts with 60 here, one of 45 s with 45.
  lastShownSecond_ = static_cast<int32_t>(std::min(levelTime / 1000.0, 60.0));
  levelLoaded_ = true;
  return true;
}

void GameState::FailLevelLoad(const std::wstring& name) {
  const std::string narrow(name.begin(), name.end());  // "levelNN": ASCII
  Ostrel::Log(1, "Unable to load level '%s'", narrow.c_str());
  Ostrel::ShowErrorBox(L"Unable to load level!");
  // Nothing of a half-built level runs on: the grid is emptied and the screen hands over to the
  // level selection at the end of its first frame.
  ::EmptyGrid();
  spawnColumns.clear();
  spritePool.clear();
  LeaveTo(L"selectlevel");
}

void GameState::CreateOoze() {
  for (int k = 0; k < 10; ++k) {
    auto ooze = std::make_unique<Ostrel::AnimationSprite>();
    Ostrel::TextureParams params;
    ooze->SetSprite(L"PD_OOZE", L"ID_OOZE", params, true);
    ooze->SetAnchor(0, 0);
    ooze->SetPosition({static_cast<float>(128 * k - 640), -410.0f, 1.0f});
    ooze->Play(Ostrel::AnimationSprite::kLoop);
    scene_->AddSprite(std::move(ooze), "");
  }
}

// Closes the bottom row: each row 0 cell without a sprite gets a trapdoor, and cells the level has
// filled stay as they are. The cell keeps only a plain pointer, since the scene takes ownership of
// the sprite.
void GameState::CreateTrapdoors() {
  for (int c = 0; c < kGridColumns; ++c) {
    GridCell& cell = CellAt(c, 0);
    if (cell.sprite) continue;
    auto trapdoor = std::make_unique<Ostrel::AnimationSprite>();
    Ostrel::TextureParams params;
    trapdoor->SetSprite(L"PD_LEVEL_TRAPDOOR", L"ID_TRAPDOOR", params, true);
    trapdoor->SetAnchor(0, 2);
    trapdoor->SetPosition({static_cast<float>((c - 10) * kCellSize), -448.0f, 5.0f});
    cell.sprite = scene_->AddSprite(std::move(trapdoor), "trapdoor" + std::to_string(c));
    cell.type = TRAPDOOR;
    cell.col = c;
    cell.row = 0;
    // The three movement bits go, fixed and solid are set, and other bits stay: an emptied cell's
    // 0x107 becomes 0x108.
    cell.flags = static_cast<uint16_t>((cell.flags & ~(CELL_BOUNCY | CELL_MOVABLE | CELL_PUSHABLE)) |
                                       CELL_FIXED | CELL_SOLID);
  }
}

// Runs at both win and loss. The cell stops blocking and lets go of its sprite, which the scene
// still owns, so the opening animation can play on. The type stays TRAPDOOR, so a second call
// finds the cell again and needs the null check.
void GameState::OpenTrapdoors() {
  for (GridCell& cell : g_BlockGrid) {
    if (cell.type != TRAPDOOR) continue;
    if (cell.sprite) cell.sprite->Play(Ostrel::AnimationSprite::kOnceThenNext);
    cell.flags &= static_cast<uint16_t>(~CELL_SOLID);
    cell.sprite = nullptr;
  }
}

void GameState::OnLevelWon(Ostrel::DelegatedEffect<GameState>*) {
  // Only a level in play can be won: a plunger that finishes after the time ran out, or a second
  // plunger move, changes nothing.
  if (left_ || (phase != GamePhase::Playing && phase != GamePhase::Paused)) return;
  if (phase == GamePhase::Paused) {
    HidePauseMenu();
    Platform::ShowCursor(false);
  }
  timeLeftAtWin = timeLeft;
  phase = GamePhase::Won;
  const Ostrel::Vector3 at = player ? player->GetPosition() : Ostrel::Vector3{};
  blockEffects.ShowScore(1000, {at.x, at.y + 32.0f, at.z});
  if (player) {
    player->AddScore(1000);
    player->StopEmitters();
  }
  // Must come before PlayLoopSound below, or the score loop would be stopped as well.
  StopLoopSounds();
  Ostrel::SoundManager::GetInstance()->PlayMusic(L"data/win.ogg");
  SoundBank::GetInstance()->Play(SOUND_WIN, false);
  PlayLoopSound(SOUND_SCORE);
  ShowNotice("notif_youwin", 0.0f, 0.0f);
  ShowNotice("notif_pressfire", 0.0f, 2000.0f);
  HideNotice("notif_hurry");
  if (player) player->Stop();

  // Turns the player's position into a cell to choose the camera offset: columns up to 8 shift it
  // left, 9 and 10 keep it centred, higher ones shift it right. At x -96, 544 / 64 gives column 8
  // and tx -128; at y 0 the row is 7 and ty -64.
  const int pc = static_cast<int>((at.x + 640.0f) / 64.0f);
  const int pr = static_cast<int>((at.y + 448.0f) / 64.0f);
  const float tx = pc <= 8 ? -128.0f : pc <= 10 ? 0.0f : 128.0f;
  const float ty = pr > 7 ? 64.0f : -64.0f;
  Ostrel::Camera* camera = scene_->GetCamera();
  // A glide already under way is left to finish. Position and target get the same x and y, so the
  // view slides without tilting.
  if (!camera->IsGliding()) {
    camera->MoveTo(tx, ty, 1.0f, true);
    camera->LookAt(tx, ty, -1.0f, true);
  }
  if (player) player->PlayAnimation(L"ID_SMILE", Ostrel::AnimationSprite::kOnceAndHold);

  // Freezes every sprite the cells hold on its first frame. It has to precede OpenTrapdoors, which
  // clears the trapdoor cells' pointers, and AnimateFurnaces, whose animations it could otherwise
  // stop.
  for (GridCell& cell : g_BlockGrid) {
    if (!cell.sprite) continue;
    cell.sprite->Stop();
    cell.sprite->SetFrame(0);
  }
  OpenTrapdoors();
  AnimateFurnaces();

  const int32_t stars = StarRating(timeLeftAtWin, levelTime);
  RaiseLevelStars(g_CurrentLevel, stars);

  auto display = std::make_unique<Ostrel::ImageComponent>();
  Ostrel::TextureParams params;
  display->SetSprite(L"PD_STAR", L"", params, true);
  // Width and tiling grow by the same factor, so the star repeats instead of stretching: 3 stars
  // give three widths and three tiles.
  display->SetSize(display->GetWidth() * static_cast<float>(stars), display->GetHeight());
  display->SetTiling(static_cast<float>(stars), 1.0f);
  display->SetPosition({0.0f, 128.0f, 10.0f});
  // The effect holds a plain pointer to the component that owns it, so it is made before display
  // is moved into the UI.
  display->AddEffect(std::make_unique<Ostrel::FadeEffect>(display.get(), 500.0f, 0.0f, 0.0f, 1.0f));
  ui_->AddComponent(std::move(display), "stars");
}

// Unlike a win, a loss is not accepted while paused. Setting the phase at once also makes a later
// OnLevelWon return early, just as a win blocks this method.
void GameState::OnGameOver() {
  // Only a level in play is lost, and only once.
  if (left_ || phase != GamePhase::Playing) return;
  phase = GamePhase::GameOver;
  const Ostrel::Vector3 at = player ? player->GetPosition() : Ostrel::Vector3{};
  blockEffects.ShowScore(-256, {at.x, at.y + 32.0f, at.z});
  if (player) player->AddScore(-256);
  StopLoopSounds();
  SoundBank::GetInstance()->Play(SOUND_TIMEUP, false);
  Ostrel::SoundManager::GetInstance()->PlayMusic(L"data/lose.ogg");
  if (player) {
    player->StopEmitters();
    player->Stop();
  }
  ShowNotice("notif_gameover", 0.0f, 0.0f);
  ShowNotice("notif_pressfire", 0.0f, 2000.0f);
  HideNotice("notif_hurry");
  OpenTrapdoors();
  if (player) player->PlayAnimation(L"ID_SAD", Ostrel::AnimationSprite::kOnceAndHold);
  SoundBank::GetInstance()->Play(SOUND_LOSE, false);
  AnimateFurnaces();
}
