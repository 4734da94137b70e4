// The game's own screens drawn from the generated data in a real window, each frame twice from
// the same state: once with every quad drawn whole and one by one, once trimmed to what can show
// (the cells of a texture that hold alpha, opaque sprites without blending, nothing outside the
// view, particles in one batch). The two pictures must match. The whole-quad picture is drawn a
// second time after the trimmed one, which shows that drawing changed nothing in between.
//
// One difference is allowed: the batch places and turns each particle's corners itself where
// the one-by-one drawing leaves that to the GL matrix, so a corner may come out a float rounding
// apart; a texture coordinate then shifts by far less than a texel and, at a few scattered
// pixels of a particle, a filtered colour and the filtered alpha that blends it may each round
// to the next level. So a channel may differ by up to two levels at no more than one pixel in a
// thousand. A cell left out that shows, a misplaced
// cell or a sprite wrongly left out changes whole runs of pixels by more than that.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KernelEvent.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderCaps.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateManager.h"
#include "engine/util/Random.h"
#include "frontend/LaunchOptions.h"
#include "frontend/Plonks.h"
#include "game/BlockEffects.h"
#include "game/BlockGrid.h"
#include "game/GameGlobals.h"
#include "game/GameState.h"
#include "game/GridCell.h"
#include "game/Player.h"
#include "game/ProjectileManager.h"
#include "support/FakeClock.h"
#include "support/PngWriter.h"
#include "support/ScratchDir.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFireKey = 32;

struct Pictures {
  std::string screen;
  std::vector<uint8_t> whole, trimmed, wholeAgain;
};

// The application driven through the main menu, the level selection and a busy level on a
// clock that moves 16 ms a frame; at each it draws the two pictures.
class PictureRun : public Plonks {
 public:
  PictureRun() : Plonks(LaunchOptions{}) {}

  std::vector<Pictures> pictures;
  std::string failure;

 protected:
  void OnFrame() override {
    clock_.Advance(16);
    if (!IsFocused()) {
      Ostrel::KernelEvent activate(Ostrel::Activate);
      HandleEvent(activate);
    }
    if (++frames_ > 3000) {
      failure = "stuck at stage " + std::to_string(stage_);
      Quit();
      return;
    }
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    if (states->IsSwitchPending()) return;
    switch (stage_) {
      case 0:
        if (Reach("mainmenu", 100)) {
          Take("mainmenu");
          g_SelectedCharacter = 0;
          Next();
        }
        break;
      case 1:
        if (Reach("selectlevel", 40)) {
          Take("selectlevel");
          g_CurrentLevel = 10;
          Next();
        }
        break;
      case 2:
        BusyLevel();
        break;
      default:
        break;
    }
  }

 private:
  bool Reach(const char* screen, int settle) {
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    if (states->GetCurrent() != states->GetState(screen)) {
      if (!requested_) states->ActivateState(screen);
      requested_ = true;
      return false;
    }
    return ++settled_ > settle;
  }

  void Next() {
    ++stage_;
    settled_ = 0;
    requested_ = false;
  }

  // Level 10 in play with explosions, rockets and bombs in the air, falling blocks and every
  // emitter of the player on.
  void BusyLevel() {
    if (!Reach("game", 0)) return;
    auto* game = dynamic_cast<GameState*>(Ostrel::StateManager::GetInstance()->GetCurrent());
    if (!game || !game->IsLevelLoaded()) {
      failure = "level 10 did not load";
      Quit();
      return;
    }
    Ostrel::Keyboard* keys = GetInput()->GetKeyboard();
    keys->KeyUp(kFireKey);
    if (game->GetPhase() != GamePhase::Playing) {
      if (settled_ % 8 == 0) keys->KeyDown(kFireKey);  // through the intro
      return;
    }
    if (++played_ == 20) {
      for (int i = 0; i < 3; ++i)
        game->GetBlockEffects().Spawn(BlockEffects::kExplosion, {-256.0f + 192.0f * i, 64.0f * i, 7.0f});
      for (int i = 0; i < 4; ++i)
        game->GetProjectiles().Spawn(i % 3, {-400.0f + 200.0f * i, 420.0f, 7.0f}, i % 2 == 0);
      for (int c = 0; c < kGridColumns; c += 3)
        if (!CellAt(c, kGridRows - 1).sprite) game->SpawnBlock(true, c, kGridRows - 1, true);
    }
    if (Player* player = game->GetPlayer())
      for (const char* name : {"kick", "scaffold", "star", "farts"})
        if (Ostrel::ParticleSprite* e = player->GetEmitter(name))
          if (e->GetSystem()->state == Ostrel::ParticleSystem::kStopped) e->GetSystem()->Start();
    if (played_ < 40) return;
    Take("busy-level");
    Quit();
  }

  // The current screen's frame, drawn with no time passing (particles age by the frame time
  // as they are drawn), read back from the back buffer.
  static std::vector<uint8_t> Picture(bool trim) {
    Ostrel::RenderCaps::GetInstance()->trimDrawing = trim;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Ostrel::StateManager::GetInstance()->GetCurrent()->Draw(0.0);
    glFinish();
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Ostrel::RenderCaps::GetInstance()->trimDrawing = true;
    return pixels;
  }

  void Take(const std::string& screen) {
    Pictures p;
    p.screen = screen;
    p.whole = Picture(false);
    p.trimmed = Picture(true);
    p.wholeAgain = Picture(false);
    pictures.push_back(std::move(p));
  }

  void Quit() {
    Ostrel::KernelEvent quit(Ostrel::Quit);
    HandleEvent(quit);
  }

  Testing::FakeClock clock_;
  int frames_ = 0;
  int stage_ = 0;
  int settled_ = 0;
  int played_ = 0;
  bool requested_ = false;
};

// A scratch folder whose data/ links to the generated data, with the player's files its own.
void LinkData(const Testing::ScratchDir& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir.Path() + "/data");
  for (const auto& entry : fs::directory_iterator(PD_DATA_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "HISCORES.BIN" || name == "profile.cfg") continue;
    fs::create_symlink(entry.path(), fs::path(dir.Path()) / "data" / name);
  }
  fs::create_directories(dir.Path() + "/config/plonkety-dobs");
  setenv("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str(), 1);
}

struct Difference {
  size_t pixels = 0;  // pixels whose colour differs
  int most = 0;       // the largest difference of a channel
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Difference d;
  if (a.size() != b.size()) return {a.size() / 4, 255};
  for (size_t i = 0; i + 3 < a.size(); i += 4) {
    int most = 0;
    for (size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(a[i + k] - b[i + k]));
    if (most == 0) continue;
    ++d.pixels;
    d.most = std::max(d.most, most);
  }
  return d;
}

}  // namespace

TEST(ScreenPictures, TrimmedDrawingShowsTheSamePicturesAsWholeQuads) {
  if (!std::filesystem::exists(std::string(PD_DATA_DIR) + "/levels/level10.lvl"))
    GTEST_SKIP() << "no generated data in " << PD_DATA_DIR;
  Testing::ScratchDir dir;
  LinkData(dir);
  Ostrel::SeedRandom(7);
  auto app = std::make_unique<PictureRun>();
  Ostrel::AppSettings settings = LaunchOptions{}.Settings();
  settings.fullscreen = 0;
  settings.width = kWidth;
  settings.height = kHeight;
  ASSERT_TRUE(app->Run(settings));
  const std::string failure = app->failure;
  const std::vector<Pictures> pictures = std::move(app->pictures);
  app.reset();
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(failure, "");
  ASSERT_EQ(pictures.size(), 3u);

  for (const Pictures& p : pictures) {
    SCOPED_TRACE(p.screen);
    const Difference unsteady = Compare(p.whole, p.wholeAgain);
    EXPECT_EQ(unsteady.pixels, 0u) << "drawing the same state twice changed the picture";
    const Difference changed = Compare(p.whole, p.trimmed);
    EXPECT_LE(changed.most, 2) << changed.pixels << " pixels differ between whole and trimmed drawing";
    EXPECT_LE(changed.pixels, p.whole.size() / 4 / 1000) << "pixels that differ by a rounding";
    if (changed.pixels != 0 || unsteady.pixels != 0 || Testing::SnapshotsWanted()) {
      Testing::SaveSnapshot("screen-pictures-" + p.screen + "-whole", kWidth, kHeight, p.whole);
      Testing::SaveSnapshot("screen-pictures-" + p.screen + "-trimmed", kWidth, kHeight, p.trimmed);
    }
  }
}
