// Opens a window on the game screen with the level in ./data/levels, played with the game's key
// bindings, whether or not the window has the focus. For the whole-program tests it can freeze the picture:
// once the level has been played for <freeze-ms> ms of frame time it pauses the kernel (every later frame
// passes 0 ms, so nothing moves) and writes the window-pixel centres of what the field shows to <report>.
//
// Usage: game_window <level> [<freeze-ms> <report>]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/KernelEvent.h"
#include "engine/kernel/Kernel.h"
#include "engine/render/AnimationSprite.h"
#include "engine/resources/ResourceManager.h"
#include "engine/state/StateManager.h"
#include "engine/util/Random.h"
#include "game/BlockGrid.h"
#include "game/GameGlobals.h"
#include "game/GameState.h"
#include "game/InputBindings.h"
#include "game/Player.h"

namespace {

// The game screen's camera shows the 1280 x 960 units around (0, 32) in the 1024 x 768 window.
int PixelX(float x) { return static_cast<int>(512.0f + x * 0.8f); }
int PixelY(float y) { return static_cast<int>(384.0f - (y - 32.0f) * 0.8f); }

class GameWindow : public Ostrel::Kernel {
 public:
  GameWindow(int level, double freezeMs, std::string report)
      : level_(level), freezeMs_(freezeMs), report_(std::move(report)) {}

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
  std::string report_;
  GameState* game_ = nullptr;  // owned by the state manager
  double played_ = 0.0;
  bool frozen_ = false;
  int frozenFrames_ = 0;
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: game_window <level> [<freeze-ms> <report>]\n");
    return 2;
  }
  const int level = std::atoi(argv[1]);
  const double freezeMs = argc > 3 ? std::atof(argv[2]) : 0.0;
  const std::string report = argc > 3 ? argv[3] : "";
  auto app = std::make_unique<GameWindow>(level, freezeMs, report);
  Ostrel::AppSettings settings;
  settings.title = L"Plonkety Dobs game window";
  settings.fullscreen = 0;
  settings.icon = 102;
  const bool ok = app->Run(settings);
  app.reset();
  return ok ? 0 : 1;
}
