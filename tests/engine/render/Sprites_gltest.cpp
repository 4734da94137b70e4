/*
 * Draws small scenes and compares the colour on screen at chosen points. Each test has a build
 * step that fills the scene and one or more check steps, which RunSceneProbe is given in order;
 * later steps see the scene as earlier ones left it. Coordinates have their origin in the middle
 * of the screen and y grows upwards. Textures and sheets are written to a RenderScratch before the
 * probe runs, and it stays alive until the probe is done.
 */
#include <gtest/gtest.h>

#include "engine/render/AnimationSprite.h"
#include "engine/render/ColorSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/SpriteGroup.h"
#include "engine/render/TextureSprite.h"
#include "support/RenderScratch.h"
#include "support/SceneProbe.h"

using namespace Ostrel;
using Testing::ColorBox;
using Testing::kBackground;
using Testing::ProbeScreen;

namespace {

// Expected screen colours are 0xRRGGBB, while the texels below carry alpha as well: 0xRRGGBBAA.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00,
                   kWhite = 0xFFFFFF;

// 32 x 32: top-left red, top-right green, bottom-left blue, bottom-right white.
uint32_t Quadrants(int x, int y) {
  // Row 0 is the top row. With four different quadrants, a flip or a swapped axis shows up as a
  // wrong colour.
  if (y < 16) return x < 16 ? 0xFF0000FF : 0x00FF00FF;
  return x < 16 ? 0x0000FFFF : 0xFFFFFFFF;
}

}  // namespace

TEST(SpritesOnScreen, ChildrenDrawBehindAndInFrontByDepthInsideTheirParentsTransform) {
  auto build = [](SceneManager* scene) {
    // Spans -100..100 both ways. The child behind is wider but lower, -150..150 by -50..50, so it
    // appears only at the sides.
    auto parent = ColorBox(0, 0, 0, 200, 200, Color::Red());
    // Behind: shows only left and right of the parent.
    parent->AddChild(ColorBox(0, 0, -1, 300, 100, {0, 1, 0, 1}), "behind");
    parent->AddChild(ColorBox(50, 50, 1, 50, 50, {0, 0, 1, 1}), "front");
    // Spans -70..-30 and the next child -60..-20. The point -65 is in the first alone and -45 in
    // both, where the later one must win.
    parent->AddChild(ColorBox(-50, -50, 0, 40, 40, {0, 0, 1, 1}), "first");  // equal z: attachment order
    parent->AddChild(ColorBox(-40, -40, 0, 40, 40, {1, 1, 0, 1}), "second");
    scene->AddSprite(std::move(parent), "parent");

    auto scaled = std::make_unique<SpriteGroup>();
    // Scale acts on the child's position as well as its size: 100, -150 lands at 200, -300, and 10
    // units become 20.
    scaled->scaleX = scaled->scaleY = 2;
    scaled->AddChild(ColorBox(100, -150, 0, 10, 10, Color::Yellow()), "far");
    scene->AddSprite(std::move(scaled), "scaled");

    auto hidden = ColorBox(-300, 200, 5, 50, 50, {1, 1, 1, 1});
    hidden->SetVisible(false);
    scene->AddSprite(std::move(hidden), "hidden");

    // The two corners not set stay black, so each colour fades from its own corner.
    auto corners = ColorBox(300, 200, 0, 100, 100, Color::Black());
    corners->SetTopLeftColor(Color::Red());
    corners->SetBottomRightColor({0, 0, 1, 1});
    scene->AddSprite(std::move(corners), "corners");
  };
  auto check = [](ProbeScreen& p) {
    p.DrawScene();
    p.ExpectColor(0, 0, kRed, 8, "parent over the child behind");
    p.ExpectColor(-125, 0, kGreen, 8, "child behind, outside the parent");
    p.ExpectColor(125, 0, kGreen);
    p.ExpectColor(60, 60, kBlue, 8, "child in front");
    p.ExpectColor(-65, -65, kBlue, 8, "first of equal z");
    p.ExpectColor(-45, -45, kYellow, 8, "second of equal z over the first");
    p.ExpectColor(200, -300, kYellow, 8, "x 100 at scale 2");
    // The child's position without its parent's scale; something here would mean that only its
    // size was scaled.
    p.ExpectColor(100, -150, kBackground);
    p.ExpectColor(-300, 200, kBackground, 8, "hidden");
    // Two units inside the corner of a 100 unit sprite the blend has already lost a few percent,
    // hence the wider tolerance of 24.
    p.ExpectColor(300 - 48, 200 + 48, kRed, 24, "top-left corner colour");
    p.ExpectColor(300 + 48, 200 - 48, kBlue, 24, "bottom-right corner colour");
    p.ExpectColor(0, 150, kBackground);
  };
  Testing::RenderScratch scratch(true);
  Testing::RunSceneProbe("tree", build, {check});
}

TEST(SpritesOnScreen, TexturedSpritesShowFramesMirroredAndTiled) {
  Testing::RenderScratch scratch(true);
  scratch.Texture("quads", 32, 32, Quadrants);
  // The region starts 16 texels from the left in the top row, which is exactly the green quadrant.
  scratch.Sheet("quads", "TOP_RIGHT 16 0 16 16\n");
  auto build = [](SceneManager* scene) {
    TextureParams params;
    params.filter = 0;
    // Captures params by reference, so the helper is usable only inside this build step.
    auto make = [&](float x, float y, float w, float h, const wchar_t* sprite) {
      auto s = std::make_unique<TextureSprite>();
      s->SetSprite(L"quads", sprite, params, false);
      s->SetSize(w, h);
      s->SetPosition({x, y, 0});
      return s;
    };
    scene->AddSprite(make(-300, 200, 128, 128, L""), "whole");
    auto mirrored = make(-100, 200, 128, 128, L"");
    // Swaps left and right only: the top stays on top, and the bottom left shows the white of the
    // bottom right.
    mirrored->SetFlip(true);
    scene->AddSprite(std::move(mirrored), "mirrored");
    scene->AddSprite(make(150, 200, 64, 64, L"TOP_RIGHT"), "frame");
    // Tiling is set here, on the worker; the wrap mode reaches GL with the upload.
    auto tiled = make(-200, -100, 256, 128, L"");
    // Two copies across 256 units make each one 128 wide, the same size as the single sprite
    // above.
    tiled->SetTiling(2, 1);
    scene->AddSprite(std::move(tiled), "tiled");
    auto both = make(200, -100, 256, 128, L"");
    both->SetTiling(2, 1);
    // Each copy is mirrored in itself, so both go green to red.
    both->SetFlip(true);
    scene->AddSprite(std::move(both), "mirrored_tiled");
    auto faded = make(300, 250, 64, 64, L"");
    faded->SetColor({1, 1, 1, 0.5f});
    scene->AddSprite(std::move(faded), "half");
  };
  auto check = [](ProbeScreen& p) {
    p.DrawScene();
    p.ExpectColor(-332, 232, kRed, 8, "whole: top left");
    p.ExpectColor(-268, 232, kGreen, 8, "whole: top right");
    p.ExpectColor(-332, 168, kBlue, 8, "whole: bottom left");
    p.ExpectColor(-268, 168, kWhite, 8, "whole: bottom right");
    p.ExpectColor(-132, 232, kGreen, 8, "mirrored: top left");
    p.ExpectColor(-68, 232, kRed, 8, "mirrored: top right");
    p.ExpectColor(-132, 168, kWhite, 8, "mirrored: bottom left");
    p.ExpectColor(150, 200, kGreen, 8, "frame");
    // With the whole texture shown this point would fall in the blue quadrant, so green proves
    // that the frame was cut out.
    p.ExpectColor(135, 185, kGreen, 8, "frame corner");
    for (int copy = 0; copy < 2; ++copy) {
      // The sprite's left edge is -200 - 128 = -328, so the copies start at -328 and -200. Offsets
      // of 32 and 96 hit the middle of a copy's left and right half.
      const int left = -200 - 128 + copy * 128;
      p.ExpectColor(left + 32, -68, kRed, 8, "tiled: top left of copy " + std::to_string(copy));
      p.ExpectColor(left + 96, -68, kGreen, 8, "tiled: top right of copy " + std::to_string(copy));
      p.ExpectColor(left + 32, -132, kBlue, 8, "tiled: bottom left of copy " + std::to_string(copy));
      const int mirroredLeft = 200 - 128 + copy * 128;
      p.ExpectColor(mirroredLeft + 32, -68, kGreen, 8, "mirrored tiled: copy " + std::to_string(copy));
      p.ExpectColor(mirroredLeft + 96, -68, kRed, 8, "mirrored tiled: copy " + std::to_string(copy));
    }
    // Half of full red adds 0x7F to what is left of the background: 0x0D + 0x7F = 0x8C in red,
    // with 0x0D alone in green and blue.
    p.ExpectColor(284, 266, 0x8C0D0D, 10, "half transparent red over the background");
  };
  Testing::RunSceneProbe("textured", build, {check});
}

TEST(SpritesOnScreen, AnimationShowsTheFrameOfTheTimeGiven) {
  Testing::RenderScratch scratch(true);
  const uint32_t colours[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF};
  // Four frames of 16 texels side by side, each in one flat colour, so the colour tells which
  // frame is shown.
  scratch.Texture("strip", 64, 16, [&](int x, int) { return colours[x / 16]; });
  // Frames last 30 ms, there are four of them, and the animation names itself as its successor.
  scratch.Sheet("strip", "ANIM RUN 30 4 0 0 16 16 0 RUN\n");
  AnimationSprite* anim = nullptr;
  auto build = [&](SceneManager* scene) {
    auto ownedAnim = std::make_unique<AnimationSprite>();
    // Taken before the sprite is moved into the scene, which owns it from then on.
    anim = ownedAnim.get();
    TextureParams params;
    params.filter = 0;
    anim->SetSprite(L"strip", L"RUN", params, false);
    anim->SetSize(64, 64);
    anim->Play(AnimationSprite::kLoop);
    scene->AddSprite(std::move(ownedAnim), "anim");
  };
  auto after = [&](std::vector<double> updates, uint32_t colour) {
    // Copies the update list and the colour, since the returned step runs after this call has
    // ended.
    return [=](ProbeScreen& p) {
      for (double ms : updates) p.GetScene()->Update(ms);
      p.DrawScene();
      p.ExpectColor(0, 0, colour);
      // A second point near the top left corner shows that one frame fills the whole sprite.
      p.ExpectColor(-28, 28, colour);
    };
  };
  // The steps share one scene, so their times add up: 60, 76, 92 and 122 ms. At 30 ms a frame that
  // is frame 2, still 2, then 3, and after a full round of 120 ms frame 0 again. The odd 16 ms
  // must be carried over for 92 to reach yellow.
  Testing::RunSceneProbe(
      "animation", build,
      {after({}, kRed), after({30, 30}, kBlue), after({16}, kBlue), after({16}, kYellow), after({30}, kRed)});
}

TEST(SpritesOnScreen, ScrollingLayerMovesAndWraps) {
  Testing::RenderScratch scratch(true);
  scratch.Texture("layer", 64, 64, [](int x, int) { return x < 32 ? 0xFF0000FF : 0x00FF00FF; });
  auto build = [](SceneManager* scene) {
    auto layer = std::make_unique<ScrollingSprite>();
    // Moving right uncovers space on the left, so the second tile starts on that side.
    layer->direction = ScrollingSprite::kRight;
    layer->speed = 8;
    layer->SetTexture(L"layer");
    layer->SetSize(128, 64);
    layer->SetPosition(-64, 100, 0);  // tile 1 spans -64..64, tile 2 -192..-64
    scene->AddSprite(std::move(layer), "layer");
  };
  auto start = [](ProbeScreen& p) {
    p.DrawScene();
    // y 68 is the layer's middle: its position is the top left corner, so it covers 36..100.
    p.ExpectColor(-32, 68, kRed);
    p.ExpectColor(32, 68, kGreen);
    p.ExpectColor(-160, 68, kRed, 8, "tile 2");
    p.ExpectColor(-96, 68, kGreen, 8, "tile 2");
    p.ExpectColor(100, 68, kBackground);
  };
  auto moved = [](ProbeScreen& p) {
    // Tile 1 now spans -32..96 and tile 2 -160..-32, so x 80 is covered, which was still empty at
    // x 100 and beyond the old edge at 64.
    p.GetScene()->Update(256);  // 32 units to the right
    p.DrawScene();
    p.ExpectColor(-16, 68, kRed);
    p.ExpectColor(48, 68, kGreen);
    p.ExpectColor(-48, 68, kGreen, 8, "tile 2 follows");
    p.ExpectColor(80, 68, kGreen);
  };
  auto wrapped = [](ProbeScreen& p) {
    // Together with the step before, the layer has moved 32 + 96 = 128 units, one tile's width.
    // The picture is that of the start with the tiles in exchanged places.
    p.GetScene()->Update(768);  // 96 more: tile 1 has passed a tile's width and jumped left
    p.DrawScene();
    p.ExpectColor(-32, 68, kRed, 8, "tile 2, now where tile 1 began");
    p.ExpectColor(-160, 68, kRed, 8, "tile 1, wrapped");
    p.ExpectColor(100, 68, kBackground);
  };
  Testing::RunSceneProbe("scrolling", build, {start, moved, wrapped});
}

TEST(SpritesOnScreen, ClippedSpriteShowsOnlyInsideItsBox) {
  auto build = [](SceneManager* scene) {
    auto clipped = ColorBox(0, -250, 0, 400, 100, {1, 1, 1, 1});
    clipped->clipEnabled = true;
    // Pixel 512 is x 0 in the scene, so the box runs from x -100 to just below 100. The probes at
    // -95 and -105 sit on either side of its left edge.
    clipped->clipX = 412;  // window pixels 412..611
    clipped->clipY = 0;
    clipped->clipWidth = 200;
    // Spans the full window height, so the box cuts only in x.
    clipped->clipHeight = 768;
    clipped->AddChild(ColorBox(150, 0, 1, 40, 40, Color::Red()), "outside");  // clipped with its parent
    scene->AddSprite(std::move(clipped), "clipped");
    // Stands at x -150, outside the box, so a clip left switched on after the first sprite would
    // hide it.
    scene->AddSprite(ColorBox(-150, -150, 1, 40, 40, {0, 0, 1, 1}), "after");  // no clip any more
  };
  auto check = [](ProbeScreen& p) {
    p.DrawScene();
    p.ExpectColor(0, -250, kWhite);
    p.ExpectColor(-95, -250, kWhite);
    p.ExpectColor(-105, -250, kBackground, 8, "outside the clip box");
    p.ExpectColor(150, -250, kBackground, 8, "child outside the clip box");
    p.ExpectColor(-150, -150, kBlue, 8, "a later sprite is not clipped");
  };
  Testing::RenderScratch scratch(true);
  Testing::RunSceneProbe("clip", build, {check});
}
