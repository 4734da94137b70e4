// Draws two level buttons (one open, with a thumbnail cell and two stars; one locked) and a
// furnace opening and closing its door, from textures of plain colours, and checks pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/SceneManager.h"
#include "engine/render/TextureParams.h"
#include "frontend/FurnaceComponent.h"
#include "frontend/LevelComponent.h"
#include "support/RenderScratch.h"
#include "support/SceneProbe.h"

using Testing::ProbeScreen;

namespace {

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

bool Near(uint32_t rgb, int r, int g, int b, int tolerance = 24) {
  return std::abs(Channel(rgb, 16) - r) <= tolerance && std::abs(Channel(rgb, 8) - g) <= tolerance &&
         std::abs(Channel(rgb, 0) - b) <= tolerance;
}

}  // namespace

TEST(GameComponentsOnScreen, LevelButtonsAndAFurnace) {
  Testing::RenderScratch scratch(true);
  // The display: a grey border 20 texels wide around a see-through window.
  scratch.Texture("PD_OP_L_DISPLAY", 256, 256, [](int x, int y) -> uint32_t {
    const bool border = x < 20 || y < 20 || x >= 236 || y >= 236;
    return border ? 0x808080FF : 0x00000000;
  });
  // Screenshot cells of 190 x 143: cell 13 (row 1, column 3) green, every other one red.
  scratch.Texture("PD_Level_Screenshots01", 1900, 715, [](int x, int y) -> uint32_t {
    return x / 190 == 3 && y / 143 == 1 ? 0x00FF00FF : 0xFF0000FF;
  });
  scratch.Texture("PD_STAR", 32, 32, 0xFFFF00FF);
  scratch.Texture("PD_OP_L_LOCK", 128, 128, 0x0000FFFF);
  // A furnace door of three frames: red (closed), green, blue (open).
  scratch.Texture("PD_OP_C_Furnace", 192, 64, [](int x, int) -> uint32_t {
    const uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF};
    return colours[x / 64];
  });
  scratch.Sheet("PD_OP_C_Furnace", "ANIM ID_FURNACE 30 3 0 0 64 64 0 ID_FURNACE\n");

  LevelComponent* open = nullptr;
  LevelComponent* locked = nullptr;
  FurnaceComponent* furnace = nullptr;
  auto build = [&](Ostrel::SceneManager* scene) {
    auto a = std::make_unique<LevelComponent>();
    a->SetPosition({-300.0f, 0.0f, 3.0f});
    a->SetUnlocked();
    a->SetThumbnail(13);
    a->SetStars(2);
    open = scene->AddSprite(std::move(a), "level14");
    auto b = std::make_unique<LevelComponent>();
    b->SetPosition({0.0f, 0.0f, 3.0f});
    b->SetLocked();
    b->SetStars(0);
    locked = scene->AddSprite(std::move(b), "level15");
    auto f = std::make_unique<FurnaceComponent>();
    Ostrel::TextureParams params;
    f->SetSprite(L"PD_OP_C_Furnace", L"ID_FURNACE", params, true);
    f->SetPosition({330.0f, 0.0f, 3.0f});
    furnace = scene->AddSprite(std::move(f), "furnace");
  };
  auto levels = [&](ProbeScreen& p) {
    p.DrawScene();
    // The open level: its own cell of the screenshots through the display's window.
    EXPECT_TRUE(Near(p.PixelAt(-300, 33), 0, 255, 0)) << std::hex << p.PixelAt(-300, 33) << " thumbnail";
    EXPECT_TRUE(Near(p.PixelAt(-300 - 80, 33 + 60), 0, 255, 0)) << "the whole cell, not its neighbour";
    EXPECT_TRUE(Near(p.PixelAt(-300 + 118, 0), 128, 128, 128)) << "display border in front of the backing";
    EXPECT_TRUE(Near(p.PixelAt(-340, -50), 255, 255, 0)) << "first star";
    EXPECT_TRUE(Near(p.PixelAt(-300, -50), 255, 255, 0)) << "second star";
    EXPECT_TRUE(Near(p.PixelAt(-260, -50), 0, 0, 0)) << std::hex << p.PixelAt(-260, -50) << " no third star";
    // The locked level: the lock (alpha 0.7) over the dark blue backing, no thumbnail, no star.
    const uint32_t lock = p.PixelAt(0, 30);
    EXPECT_GT(Channel(lock, 0), 180) << std::hex << lock << " lock";
    EXPECT_LT(Channel(lock, 16), 30) << "lock";
    EXPECT_TRUE(Near(p.PixelAt(80, 90), 25, 25, 112, 12)) << std::hex << p.PixelAt(80, 90) << " backing";
    EXPECT_TRUE(Near(p.PixelAt(-40, -50), 25, 25, 112, 12)) << "no star on the locked level";
    // Closed furnace.
    EXPECT_TRUE(Near(p.PixelAt(330, 0), 255, 0, 0)) << std::hex << p.PixelAt(330, 0) << " closed door";
    p.SaveFrame("levels");
  };
  auto hovered = [&](ProbeScreen& p) {
    open->OnHoverEnter(nullptr);
    furnace->OnHoverEnter(nullptr);
    for (int i = 0; i < 4; ++i) furnace->Update(30.0);
    p.DrawScene();
    EXPECT_TRUE(Near(p.PixelAt(-300 + 118, 0), 128, 128, 0))
        << std::hex << p.PixelAt(-182, 0) << " display tinted yellow";
    EXPECT_TRUE(Near(p.PixelAt(330, 0), 0, 0, 255)) << std::hex << p.PixelAt(330, 0) << " open door held";
  };
  auto left = [&](ProbeScreen& p) {
    open->OnHoverLeave(nullptr);
    furnace->OnHoverLeave(nullptr);
    furnace->Update(30.0);
    furnace->Update(30.0);
    p.DrawScene();
    EXPECT_TRUE(Near(p.PixelAt(330, 0), 0, 255, 0)) << std::hex << p.PixelAt(330, 0) << " door closing";
    for (int i = 0; i < 4; ++i) furnace->Update(30.0);
    p.DrawScene();
    EXPECT_TRUE(Near(p.PixelAt(330, 0), 255, 0, 0)) << "door closed";
    EXPECT_TRUE(Near(p.PixelAt(-300 + 118, 0), 128, 128, 128)) << "display white again";
    (void)locked;
  };
  ASSERT_TRUE(Testing::RunSceneProbe("game_components", build, {levels, hovered, left}));
}
