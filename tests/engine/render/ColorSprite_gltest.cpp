/*
 * Draws sprites with transparent corners and reads single pixels back to see what was painted. One
 * function builds the scene and another draws and checks it, both run by the scene probe.
 * Positions are counted from the middle of the screen with y upwards.
 */
#include <gtest/gtest.h>

#include "engine/render/ColorSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureSprite.h"
#include "support/RenderScratch.h"
#include "support/SceneProbe.h"

using namespace Ostrel;
using Testing::ColorBox;
using Testing::kBackground;
using Testing::ProbeScreen;

namespace {
constexpr uint32_t kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
}  // namespace

TEST(ColorSpriteOnScreen, AClearSpriteStillDrawsItsChildrenAndOneVisibleCornerIsDrawn) {
  auto build = [](SceneManager* scene) {
    // Fully transparent parents: nothing of their own shows, their children do.
    auto clear = ColorBox(-250, 100, 0, 200, 200, {1, 0, 0, 0});
    // Placed relative to the parent: -250 - 40 gives the -290 checked below, and the other child
    // lands at -250 + 40 = -210.
    clear->AddChild(ColorBox(-40, 0, -1, 40, 40, {0, 1, 0, 1}), "behind");
    clear->AddChild(ColorBox(40, 0, 1, 40, 40, {0, 0, 1, 1}), "front");
    scene->AddSprite(std::move(clear), "clear");
    auto untextured = std::make_unique<TextureSprite>();
    untextured->SetSize(200, 200);
    untextured->SetPosition({0, 100, 0});
    untextured->SetColor({1, 1, 1, 0});
    untextured->AddChild(ColorBox(0, 0, 1, 40, 40, {0, 0, 1, 1}), "child");
    scene->AddSprite(std::move(untextured), "clear_texture_sprite");

    // Only the top-left corner is opaque: the quad is drawn, fading away from that corner.
    auto corner = ColorBox(250, 100, 0, 200, 200, {1, 1, 0, 0});
    // The other three corners keep alpha 0, so a test of one corner alone could wrongly skip the
    // quad.
    corner->SetTopLeftColor(Color::Yellow());
    scene->AddSprite(std::move(corner), "one_corner");
  };
  auto check = [](ProbeScreen& p) {
    p.DrawScene();
    p.ExpectColor(-290, 100, kGreen, 8, "child behind a clear parent");
    p.ExpectColor(-210, 100, kBlue, 8, "child in front of a clear parent");
    // The parent covers y from 0 to 200 and its children only 80 to 120, so 170 shows the parent
    // alone.
    p.ExpectColor(-250, 170, kBackground, 8, "the clear parent itself");
    p.ExpectColor(0, 100, kBlue, 8, "child of a clear texture sprite");
    p.ExpectColor(0, 170, kBackground, 8, "the clear texture sprite itself");
    // Lies 4 units inside the corner, where the fading has already begun, hence the wider
    // tolerance.
    p.ExpectColor(250 - 96, 100 + 96, kYellow, 24, "next to the opaque corner");
    p.ExpectColor(250 + 96, 100 - 96, kBackground, 8, "the far corner");
  };
  Testing::RenderScratch scratch(true);
  Testing::RunSceneProbe("clear_sprites", build, {check});
}
