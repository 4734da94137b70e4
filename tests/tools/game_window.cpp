// Opens a window on the game screen with the level in ./data/levels, played with the game's key
// bindings, whether or not the window has the focus. For the whole-program tests it can freeze the picture:
// once the level has been played for <freeze-ms> ms of frame time it pauses the kernel (every later frame
// passes 0 ms, so nothing moves) and writes the window-pixel centres of what the field shows to <report>.
//
// Usage: game_window <level> [<freeze-ms> <report>]
//        game_window <level> --stages <folder>
//
// With --stages it plays the level and stops three times for a screenshot: "hud" (a rocket
// held, points won with their pop-up, three scaffolds and an explosion in the field), "pause"
// (the pause menu open) and "win" (the level won, its stars shown). At each it freezes the
// picture, writes <folder>/<stage>.txt with the window-pixel centres of what that stage shows,
// and goes on once <folder>/<stage>.go exists.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/KernelEvent.h"
#include "engine/core/Ticks.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/kernel/Kernel.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/resources/ResourceManager.h"
#include "engine/state/StateManager.h"
#include "engine/ui/ComponentBase.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Random.h"
#include "game/BlockGrid.h"
#include "game/GameGlobals.h"
#include "game/GameState.h"
#include "game/GridCell.h"
#include "game/InputBindings.h"
#include "game/Player.h"

namespace {

constexpr int32_t kBackKey = 27;  // "back" in the game's bindings
const char* const kStages[] = {"hud", "pause", "win"};

// UI coordinates (origin in the middle, y up) to window pixels.
int UiPixelX(float x) { return static_cast<int>(512.0f + x); }
int UiPixelY(float y) { return static_cast<int>(384.0f - y); }

// The game screen's camera shows the 1280 x 960 units around (0, 32) in the 1024 x 768 window.
int PixelX(float x) { return static_cast<int>(512.0f + x * 0.8f); }
int PixelY(float y) { return static_cast<int>(384.0f - (y - 32.0f) * 0.8f); }

class GameWindow : public Ostrel::Kernel {
 public:
  GameWindow(int level, double freezeMs, std::string report, std::string stages)
      : level_(level), freezeMs_(freezeMs), report_(std::move(report)), stages_(std::move(stages)) {}

 protected:
  void OnStartup() override {
    Ostrel::ResourceManager::GetInstance()->useLooseFiles = true;
    BindGameInput(GetInput());
    Ostrel::ResourceManager::GetInstance()->LoadLanguage(L"ENGLISH");
    Ostrel::SeedRandom(7);
    g_SelectedCharacter = 0;
    g_CurrentLevel = level_;
    auto game = std::make_unique<GameState>();
    game_ = game.get();
    Ostrel::StateManager::GetInstance()->RegisterState("game", std::move(game));
    Ostrel::StateManager::GetInstance()->ActivateState("game");
  }

  void OnShutdown() override {}

  void OnFrame() override {
    // The test display is shared: another program's window may hold the focus, and a window
    // without it gets frames of 0 ms. This program plays on regardless.
    if (!IsFocused()) {
      Ostrel::KernelEvent activate(Ostrel::Activate);
      HandleEvent(activate);
    }
    if (!stages_.empty()) {
      StageFrame();
      return;
    }
    if (report_.empty() || reported_) return;
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    if (states->IsSwitchPending() || states->GetCurrent() != game_ || !game_->IsLevelLoaded()) return;
    if (!frozen_) {
      if (game_->GetPhase() == GamePhase::Playing) played_ += GetFrameTime();
      if (played_ >= freezeMs_) {
        Ostrel::KernelEvent pause(Ostrel::TogglePause);
        HandleEvent(pause);
        frozen_ = true;
      }
      return;
    }
    // A few frames after the freeze what is drawn no longer changes.
    if (++frozenFrames_ < 5) return;
    WriteReport();
    reported_ = true;
  }

 private:
  void Freeze(bool on) {
    Ostrel::KernelEvent pause(Ostrel::TogglePause);
    if (on != frozen_) HandleEvent(pause);
    frozen_ = on;
  }

  // One step of the staged run; the stages follow each other in kStages order.
  void StageFrame() {
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    if (states->IsSwitchPending() || states->GetCurrent() != game_ || !game_->IsLevelLoaded()) return;
    Ostrel::Keyboard* keys = GetInput()->GetKeyboard();
    if (keyHeld_) {
      keys->KeyUp(kBackKey);
      keyHeld_ = false;
    }
    if (stage_ >= std::size(kStages)) return;
    const std::string name = kStages[stage_];
    const double now = Ostrel::GetTicks();
    if (!staged_) {
      if (name == "hud") {
        if (game_->GetPhase() == GamePhase::Playing) played_ += GetFrameTime();
        if (played_ < 600.0) return;
        StageHud();
      } else if (name == "pause") {
        keys->KeyDown(kBackKey);
        keyHeld_ = true;
      } else if (name == "win") {
        if (game_->GetPhase() == GamePhase::Paused) {
          keys->KeyDown(kBackKey);  // resume first
          keyHeld_ = true;
          return;
        }
        game_->OnLevelWon();
      }
      staged_ = true;
      stagedAt_ = now;
      frozenFrames_ = 0;
      return;
    }
    // Let the stage's effects play (the pause menu slides in over 500 ms, the stars fade in over
    // 500 ms), then freeze.
    const double settle = name == "hud" ? 120.0 : 900.0;
    if (!frozen_) {
      if (now - stagedAt_ >= settle) Freeze(true);
      return;
    }
    // A few frames after the freeze what is drawn no longer changes; a pop-up's rise runs on the
    // wall clock, also while frozen, so the stage is reported once the rise has ended.
    if (!stageReported_) {
      if (++frozenFrames_ < 5 || !PopupsAtRest()) return;
      WriteStageReport(name);
      stageReported_ = true;
      return;
    }
    if (!std::filesystem::exists(stages_ + "/" + name + ".go")) return;
    Freeze(false);
    staged_ = false;
    stageReported_ = false;
    ++stage_;
  }

  bool PopupsAtRest() const {
    for (const auto& popup : game_->GetBlockEffects().GetScorePopups())
      if (popup.sprite->GetEffectCount() != 0) return false;
    return true;
  }

  // A rocket held, points won, three scaffolds, an explosion in the middle of the field.
  void StageHud() {
    Player* player = game_->GetPlayer();
    if (!player) return;
    GridCell rocket{};
    rocket.type = ROCKET;
    player->ApplyPickup(rocket);
    player->AddScore(1230);
    popupAt_ = {player->x, player->y + 32.0f, player->z};
    game_->GetBlockEffects().ShowScore(100, popupAt_);
    game_->ShowScaffoldCount(3);
    explosionAt_ = {64.0f, 0.0f, 7.0f};  // the cell (11, 7), anchored at its bottom-left corner
    game_->GetBlockEffects().Spawn(BlockEffects::kExplosion, explosionAt_);
  }

  void Component(std::ofstream& out, const char* name, float dx = 0.0f, float dy = 0.0f) {
    Ostrel::ComponentBase* component = game_->GetUI()->FindComponent(name);
    if (!component) return;
    const Ostrel::SpriteBase* s = component->GetSprite();
    out << name << ' ' << UiPixelX(s->x + dx) << ' ' << UiPixelY(s->y + dy) << '\n';
  }

  void Child(std::ofstream& out, const char* parent, const char* name) {
    Ostrel::ComponentBase* component = game_->GetUI()->FindComponent(parent);
    const Ostrel::SpriteBase* p = component ? component->GetSprite() : nullptr;
    const Ostrel::SpriteBase* c = p ? p->FindChild(name) : nullptr;
    if (!c) return;
    out << name << ' ' << UiPixelX(p->x + c->x) << ' ' << UiPixelY(p->y + c->y) << '\n';
  }

  void WriteStageReport(const std::string& name) {
    const std::string path = stages_ + "/" + name + ".txt";
    std::ofstream out(path + ".tmp");
    if (name == "hud") {
      Component(out, "timeframe", -60.0f, 0.0f);
      Component(out, "hudframe", -170.0f, 0.0f);
      for (const char* child : {"portrait", "score", "weapon", "ammo", "scaffold"})
        Child(out, "hudframe", child);
      Component(out, "level");
      const BlockEffects& effects = game_->GetBlockEffects();
      if (!effects.GetScorePopups().empty()) {
        // The middle of the centred text: the script looks for its colour around it.
        const Ostrel::TextSprite* popup = effects.GetScorePopups().back().sprite.get();
        out << "popup " << PixelX(popup->x) << ' ' << PixelY(popup->y) << '\n';
      }
      for (const auto& blast : effects.GetActive()) {
        if (blast->GetSpriteDef().name != L"ID_EXPLOSION") continue;
        // Anchored at its bottom-left corner.
        out << "explosion " << PixelX(blast->x + blast->GetWidth() / 2.0f) << ' '
            << PixelY(blast->y + blast->GetHeight() / 2.0f) << '\n';
      }
      out << "field " << PixelX(-320.0f) << ' ' << PixelY(160.0f) << '\n';
    } else if (name == "pause") {
      Component(out, "cogwheel", 100.0f, 200.0f);
      for (const char* item : {"pauseresume", "pauserestart", "pausequit"}) Child(out, "cogwheel", item);
      out << "field " << PixelX(-320.0f) << ' ' << PixelY(160.0f) << '\n';
    } else {
      Component(out, "stars");
      out << "phase " << static_cast<int>(game_->GetPhase()) << " 0\n";
    }
    out.close();
    std::rename((path + ".tmp").c_str(), path.c_str());
  }

  void WriteReport() {
    std::ofstream out(report_ + ".tmp");
    for (int col = 0; col < kGridColumns; ++col) {
      for (int row = 0; row < kGridRows; ++row) {
        const GridCell& cell = CellAt(col, row);
        const Ostrel::AnimationSprite* s = cell.sprite;
        if (!s || !s->IsVisible()) continue;
        const char* kind = cell.Has(CELL_FIXED)   ? (cell.type == TRAPDOOR ? "trapdoor" : "tile")
                           : s->velocityY != 0.0f ? "falling"
                                                  : "resting";
        out << kind << ' ' << PixelX(s->x + 32.0f) << ' ' << PixelY(s->y + 32.0f) << '\n';
      }
    }
    // Cells of the middle rows with nothing in or around them show the clear colour.
    for (int col = 1; col < kGridColumns - 1; ++col) {
      for (int row = 6; row <= 10; ++row) {
        bool clear = true;
        for (int dc = -1; dc <= 1; ++dc) {
          for (int dr = -1; dr <= 1; ++dr) clear = clear && !CellAt(col + dc, row + dr).sprite;
        }
        const Player* player = game_->GetPlayer();
        if (player && PlayerCellAt(player->x, player->y).col == col) clear = false;
        if (clear) {
          out << "empty " << PixelX(static_cast<float>((col - 10) * 64 + 32)) << ' '
              << PixelY(static_cast<float>((row - 7) * 64 + 32)) << '\n';
        }
      }
    }
    if (const Player* player = game_->GetPlayer()) {
      out << "player " << PixelX(player->x) << ' ' << PixelY(player->y + player->GetHeight() / 2.0f) << '\n';
    }
    out.close();
    std::rename((report_ + ".tmp").c_str(), report_.c_str());
  }

  int level_;
  double freezeMs_;
  bool stageReported_ = false;
  std::string report_;
  std::string stages_;
  size_t stage_ = 0;
  bool staged_ = false;
  bool keyHeld_ = false;
  double stagedAt_ = 0.0;
  Ostrel::Vector3 popupAt_;
  Ostrel::Vector3 explosionAt_;
  GameState* game_ = nullptr;  // owned by the state manager
  double played_ = 0.0;
  bool frozen_ = false;
  int frozenFrames_ = 0;
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: game_window <level> [<freeze-ms> <report> | --stages <folder>]\n");
    return 2;
  }
  const int level = std::atoi(argv[1]);
  const bool staged = argc > 3 && std::string(argv[2]) == "--stages";
  const double freezeMs = argc > 3 && !staged ? std::atof(argv[2]) : 0.0;
  const std::string report = argc > 3 && !staged ? argv[3] : "";
  const std::string stages = staged ? argv[3] : "";
  auto app = std::make_unique<GameWindow>(level, freezeMs, report, stages);
  Ostrel::AppSettings settings;
  settings.title = L"Plonkety Dobs game window";
  settings.fullscreen = 0;
  settings.icon = 102;
  const bool ok = app->Run(settings);
  app.reset();
  return ok ? 0 : 1;
}
