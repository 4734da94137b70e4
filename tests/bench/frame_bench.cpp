// Frame-work benchmark: the game's own screens in a 1024 x 768 window, each timed over a run of
// back-to-back frames (update, draw and swap; the main loop's sleep is left out):
//   mainmenu     the main menu after its furnaces have slid in
//   selectlevel  the level selection
//   game_level1  level 1 as a player starts it (its tutorial pages turned), in play
//   game_busy    a level kept busy: every free cell refilled with a falling block each frame,
//                the two bottom rows blown up every half second, at least six projectiles in
//                the air, explosions, and every particle emitter of the player on
// and then the same busy level's input and update alone, nothing drawn ("update_busy"). For the
// main menu and the busy level a shorter run splits the frame ("*_split"): input and update,
// the draw calls (what the engine sends), glFinish (the software renderer drawing them) and the
// swap (the picture going to the X server).
// Each screen's figures hold the wall time per frame and the CPU time of the whole process per
// frame (every thread, the software renderer's too), and, from a short run of its own, the
// pixels drawn per frame (fragments counted by an occlusion query around the frame).
// The figures go to <out.json>; the run ends by itself.
//
// Usage: frame_bench <out.json> [--frames N] [--update-frames N] [--level L]
// Run it in a folder whose data/ holds the generated data (scripts/run-bench.sh does).

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/KernelEvent.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureManager.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateManager.h"
#include "engine/util/Random.h"
#include "frontend/LaunchOptions.h"
#include "frontend/Plonks.h"
#include "game/BlockGrid.h"
#include "game/GameGlobals.h"
#include "game/GameState.h"
#include "game/GridCell.h"
#include "game/Player.h"
#include "game/ProjectileManager.h"

// The game screen's own test hook (a friend of GameState): the bench keeps the clock from
// running out and the play phase on.
class GameStateTestAccess {
 public:
  static void SetTimeLeft(GameState& game, double ms) { game.timeLeft = ms; }
};

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
  std::string name;
  std::vector<double> ms;  // one per frame
  // What the busy level held, averaged over the frames.
  double blocks = 0, falling = 0, projectiles = 0, effects = 0, particles = 0;
  double residentMb = 0;  // after the run
  double cpuMs = 0;       // CPU time of the whole process over the run
  double wallMs = 0;      // wall time of the run
  double pixels = 0;      // fragments drawn per frame (mean of a short run)
};

// The resident size of this process in MB.
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0.0;
}

// CPU time of the whole process, all threads, in ms.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Counts the fragments drawn between Begin and End (GL 1.5 occlusion query); inert without it.
class PixelCounter {
 public:
  PixelCounter() {
    gen_ = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
    begin_ = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
    end_ = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
    result_ = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
    if (gen_ && begin_ && end_ && result_) gen_(1, &query_);
  }
  void Begin() {
    if (query_) begin_(GL_SAMPLES_PASSED, query_);
  }
  double End() {
    if (!query_) return 0.0;
    end_(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    result_(query_, GL_QUERY_RESULT, &samples);
    return static_cast<double>(samples);
  }

 private:
  PFNGLGENQUERIESPROC gen_ = nullptr;
  PFNGLBEGINQUERYPROC begin_ = nullptr;
  PFNGLENDQUERYPROC end_ = nullptr;
  PFNGLGETQUERYOBJECTUIVPROC result_ = nullptr;
  GLuint query_ = 0;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

class FrameBench : public Plonks {
 public:
  FrameBench(std::string out, int frames, int updateFrames, int level)
      : Plonks(LaunchOptions{}),
        out_(std::move(out)),
        frames_(frames),
        updateFrames_(updateFrames),
        level_(level) {}

  bool Ok() const { return ok_; }

 protected:
  void OnFrame() override {
    if (measuring_) return;
    // Without a window manager the window may lack the focus, and such frames pass no time.
    if (!IsFocused()) {
      Ostrel::KernelEvent activate(Ostrel::Activate);
      HandleEvent(activate);
    }
    Step();
  }

 private:
  enum class Stage { Splash, MainMenu, SelectLevel, Level1, BackToSelection, Game, Done };

  // Goes to the screen, lets it settle for `warm` frames of the real loop, then measures.
  bool Reach(const char* screen, int warm) {
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    if (states->IsSwitchPending()) return false;
    if (states->GetCurrent() != states->GetState(screen)) {
      if (!requested_) {
        requestedAt_ = Clock::now();
        states->ActivateState(screen);
      }
      requested_ = true;
      return false;
    }
    if (requested_) enterMs_[screen] = Since(requestedAt_);  // the request to the first frame
    requested_ = false;
    return ++warmed_ > warm;
  }

  void Next(Stage stage) {
    stage_ = stage;
    warmed_ = 0;
    requested_ = false;
  }

  void Step() {
    if (++guard_ > 20000) {  // some screen never came
      std::fprintf(stderr, "frame_bench: stuck at stage %d\n", static_cast<int>(stage_));
      Quit();
      return;
    }
    switch (stage_) {
      case Stage::Splash:
        if (Reach("splash", 2)) Next(Stage::MainMenu);
        break;
      case Stage::MainMenu:
        if (!Reach("mainmenu", 150)) break;
        results_.push_back(Measure("mainmenu", [] {}));
        splits_.push_back(MeasureSplit("mainmenu_split", [] {}));
        g_SelectedCharacter = 0;
        Next(Stage::SelectLevel);
        break;
      case Stage::SelectLevel:
        if (!Reach("selectlevel", 150)) break;
        results_.push_back(Measure("selectlevel", [] {}));
        g_CurrentLevel = 1;
        Next(Stage::Level1);
        break;
      case Stage::Level1: {
        if (!Reach("game", 0)) break;
        auto* game = dynamic_cast<GameState*>(Ostrel::StateManager::GetInstance()->GetCurrent());
        if (!game || !game->IsLevelLoaded()) {
          std::fprintf(stderr, "frame_bench: level 1 did not load\n");
          Quit();
          return;
        }
        // Its tutorial pages wait for "fire"; the intro runs 3 s; then play.
        Ostrel::Keyboard* keys = GetInput()->GetKeyboard();
        keys->KeyUp(kFireKey);
        if (game->GetPhase() == GamePhase::WaitingForFire && ++played_ % 10 == 0) keys->KeyDown(kFireKey);
        if (game->GetPhase() != GamePhase::Playing) break;
        if (++played_ < 60) break;
        results_.push_back(
            Measure("game_level1", [game] { GameStateTestAccess::SetTimeLeft(*game, 50000.0); }));
        played_ = 0;
        Next(Stage::BackToSelection);
        break;
      }
      case Stage::BackToSelection:
        if (!Reach("selectlevel", 5)) break;
        g_CurrentLevel = level_;
        Next(Stage::Game);
        break;
      case Stage::Game: {
        if (!Reach("game", 0)) break;
        auto* game = dynamic_cast<GameState*>(Ostrel::StateManager::GetInstance()->GetCurrent());
        if (!game || !game->IsLevelLoaded()) {
          std::fprintf(stderr, "frame_bench: level %d did not load\n", level_);
          Quit();
          return;
        }
        // The intro runs 3 s; then play.
        if (game->GetPhase() != GamePhase::Playing) break;
        if (++played_ < 30) break;
        game_ = game;
        results_.push_back(Measure("game_busy", [this] { Busy(); }));
        results_.push_back(MeasureUpdate("update_busy"));
        splits_.push_back(MeasureSplit("game_busy_split", [this] { Busy(); }));
        Write();
        ok_ = true;
        Next(Stage::Done);
        Quit();
        break;
      }
      case Stage::Done:
        break;
    }
  }

  void Quit() {
    Ostrel::KernelEvent quit(Ostrel::Quit);
    HandleEvent(quit);
  }

  template <typename Before>
  Figures Measure(const char* name, Before before) {
    Figures f;
    f.name = name;
    f.ms.reserve(static_cast<size_t>(frames_));
    measuring_ = true;
    const double cpu0 = ProcessCpuMs();
    const Clock::time_point run = Clock::now();
    for (int i = 0; i < frames_; ++i) {
      before();
      Count(f);
      const Clock::time_point start = Clock::now();
      IdlePass();
      f.ms.push_back(Since(start));
    }
    f.wallMs = Since(run);
    f.cpuMs = ProcessCpuMs() - cpu0;
    Average(f);
    f.residentMb = ResidentMb();
    // The pixels, apart: reading the query back waits for each frame.
    PixelCounter counter;
    const int pixelFrames = 20;
    for (int i = 0; i < pixelFrames; ++i) {
      before();
      counter.Begin();
      IdlePass();
      f.pixels += counter.End() / pixelFrames;
    }
    measuring_ = false;
    return f;
  }

  struct Split {
    std::string name;
    std::vector<double> update, draw, finish, swap;
  };

  // The frame's parts, run here one after the other as the state manager's frame runs them.
  template <typename Before>
  Split MeasureSplit(const char* name, Before before) {
    Split f;
    f.name = name;
    Ostrel::StateBase* state = Ostrel::StateManager::GetInstance()->GetCurrent();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!state || !window) return f;
    const int n = std::max(1, frames_ / 4);
    for (int i = 0; i < n; ++i) {
      before();
      const Clock::time_point t0 = Clock::now();
      state->HandleInput(GetInput());
      state->Update(15.0);
      const Clock::time_point t1 = Clock::now();
      Ostrel::TextureManager::GetInstance()->ProcessUploads();
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      state->Draw(15.0);
      const Clock::time_point t2 = Clock::now();
      glFinish();
      const Clock::time_point t3 = Clock::now();
      SDL_GL_SwapWindow(window);
      const Clock::time_point t4 = Clock::now();
      auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
      };
      f.update.push_back(ms(t0, t1));
      f.draw.push_back(ms(t1, t2));
      f.finish.push_back(ms(t2, t3));
      f.swap.push_back(ms(t3, t4));
    }
    return f;
  }

  // The game screen's input and update only, as the frame runs them.
  Figures MeasureUpdate(const char* name) {
    Figures f;
    f.name = name;
    measuring_ = true;
    for (int i = 0; i < updateFrames_; ++i) {
      Busy();
      Count(f);
      const Clock::time_point start = Clock::now();
      game_->HandleInput(GetInput());
      game_->Update(16.0);
      f.ms.push_back(Since(start));
    }
    measuring_ = false;
    Average(f);
    return f;
  }

  void Count(Figures& f) const {
    if (!game_) return;
    for (const GridCell& cell : g_BlockGrid) {
      if (!cell.sprite || cell.Has(CELL_FIXED)) continue;
      f.blocks += 1;
      if (cell.sprite->velocityY != 0.0f) f.falling += 1;
    }
    f.projectiles += static_cast<double>(game_->GetProjectiles().GetActiveCount());
    f.effects += static_cast<double>(game_->GetBlockEffects().GetActive().size());
    if (Player* player = game_->GetPlayer()) {
      for (const char* name : kEmitters)
        if (Ostrel::ParticleSprite* e = player->GetEmitter(name))
          f.particles += static_cast<double>(e->GetSystem()->GetParticles().size());
    }
  }

  static void Average(Figures& f) {
    const double n = static_cast<double>(std::max<size_t>(1, f.ms.size()));
    f.blocks /= n;
    f.falling /= n;
    f.projectiles /= n;
    f.effects /= n;
    f.particles /= n;
  }

  // One frame's worth of keeping the level busy (not timed).
  void Busy() {
    GameState& game = *game_;
    GameStateTestAccess::SetTimeLeft(game, 50000.0);
    Player* player = game.GetPlayer();
    const int playerCol = player ? PlayerCellAt(player->x, player->y).col : -1;
    if (busyFrame_ % 30 == 0) {
      // The two bottom rows go up in smoke; everything above drops.
      for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < 2; ++r) {
          GridCell& cell = CellAt(c, r);
          if (cell.sprite && !cell.Has(CELL_FIXED)) game.DestroyBlock(cell, false, false);
        }
      for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(Ostrel::RandomChoice(18) - 9) * 64.0f;
        const float y = static_cast<float>(Ostrel::RandomChoice(12) - 6) * 64.0f;
        game.GetBlockEffects().Spawn(BlockEffects::kExplosion, {x, y, 7.0f});
      }
    }
    // Every free cell away from the player gets a falling block.
    for (int c = 0; c < kGridColumns; ++c) {
      if (c >= playerCol - 1 && c <= playerCol + 1) continue;
      for (int r = 0; r < kGridRows; ++r)
        if (!CellAt(c, r).sprite) game.SpawnBlock(true, c, r, true);
    }
    // Rockets, bombs, parabombs and debris from the top of the field.
    ProjectileManager& projectiles = game.GetProjectiles();
    static const int kKinds[] = {0, 1, 2, 4};
    for (int i = 0; projectiles.GetActiveCount() < 6 && i < 6; ++i) {
      const float x = static_cast<float>(Ostrel::RandomChoice(18) - 9) * 64.0f;
      projectiles.Spawn(kKinds[(busyFrame_ + i) % 4], {x, 420.0f, 7.0f}, (busyFrame_ + i) % 2 == 0);
    }
    if (player) {
      for (const char* name : kEmitters)
        if (Ostrel::ParticleSprite* e = player->GetEmitter(name))
          if (e->GetSystem()->state == Ostrel::ParticleSystem::kStopped) e->GetSystem()->Start();
    }
    ++busyFrame_;
  }

  void Write() const {
    std::ostringstream json;
    json << "{\n";
    for (size_t i = 0; i < results_.size(); ++i) {
      const Figures& f = results_[i];
      double sum = 0;
      for (double v : f.ms) sum += v;
      json << "  \"" << f.name << "\": {\"frames\": " << f.ms.size()
           << ", \"median_ms\": " << Percentile(f.ms, 0.5) << ", \"p95_ms\": " << Percentile(f.ms, 0.95)
           << ", \"max_ms\": " << Percentile(f.ms, 1.0)
           << ", \"mean_ms\": " << sum / static_cast<double>(std::max<size_t>(1, f.ms.size()))
           << ", \"rss_mb\": " << f.residentMb;
      if (f.wallMs > 0) {
        const double n = static_cast<double>(std::max<size_t>(1, f.ms.size()));
        json << ", \"cpu_ms\": " << f.cpuMs / n << ", \"cores\": " << f.cpuMs / f.wallMs
             << ", \"pixels\": " << f.pixels;
      }
      if (f.name == "game_busy" || f.name == "update_busy") {
        json << ", \"level\": " << level_ << ", \"avg_blocks\": " << f.blocks
             << ", \"avg_falling\": " << f.falling << ", \"avg_projectiles\": " << f.projectiles
             << ", \"avg_effects\": " << f.effects << ", \"avg_player_particles\": " << f.particles;
      }
      json << "},\n";
    }
    for (const Split& f : splits_) {
      json << "  \"" << f.name << "\": {\"frames\": " << f.update.size()
           << ", \"update_median_ms\": " << Percentile(f.update, 0.5)
           << ", \"draw_calls_median_ms\": " << Percentile(f.draw, 0.5)
           << ", \"finish_median_ms\": " << Percentile(f.finish, 0.5)
           << ", \"swap_median_ms\": " << Percentile(f.swap, 0.5) << "},\n";
    }
    json << "  \"enter_ms\": {";
    for (auto it = enterMs_.begin(); it != enterMs_.end(); ++it)
      json << (it == enterMs_.begin() ? "" : ", ") << '"' << it->first << "\": " << it->second;
    json << "}\n";
    json << "}\n";
    std::ofstream(out_) << json.str();
  }

  static constexpr int kFireKey = 32;  // "fire" in the game's bindings
  static constexpr const char* kEmitters[] = {"kick", "scaffold", "star", "farts"};

  std::string out_;
  int frames_;
  int updateFrames_;
  int level_;
  Stage stage_ = Stage::Splash;
  int warmed_ = 0;
  int guard_ = 0;
  int played_ = 0;
  int busyFrame_ = 0;
  bool requested_ = false;
  Clock::time_point requestedAt_;
  std::map<std::string, double> enterMs_;  // screen: its request to its first frame
  bool measuring_ = false;
  bool ok_ = false;
  GameState* game_ = nullptr;  // owned by the state manager
  std::vector<Figures> results_;
  std::vector<Split> splits_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: frame_bench <out.json> [--frames N] [--update-frames N] [--level L]\n");
    return 2;
  }
  int frames = 2000;
  int updateFrames = -1;
  int level = 10;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
    if (key == "--update-frames") updateFrames = std::max(1, std::atoi(argv[i + 1]));
    if (key == "--level") level = std::clamp(std::atoi(argv[i + 1]), 1, 48);
  }
  auto app = std::make_unique<FrameBench>(argv[1], frames, updateFrames < 0 ? frames : updateFrames, level);
  Ostrel::AppSettings settings = LaunchOptions{}.Settings();
  settings.fullscreen = 0;
  const bool ran = app->Run(settings);
  const bool ok = ran && app->Ok();
  app.reset();
  return ok ? 0 : 1;
}
