/*
 * Draws text with a tiny made-up font and probes the pixels, first alone and then in a screen that
 * combines scrolling, a flipped child, text and timed effects. The font's glyphs have flat
 * colours, so one probe tells which character stands at a point. Time comes from two sources in
 * the combined screen: the fake clock drives the slide and the fade, while the milliseconds given
 * to Update move the scrolling layer. Both have to be advanced for each step.
 */
#include <gtest/gtest.h>

#include "engine/effects/SlideEffect.h"
#include "engine/effects/TextFadeEffect.h"
#include "engine/render/ColorSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"
#include "support/SceneProbe.h"
#include "support/TestAssets.h"

using namespace Ostrel;
using Testing::kBackground;
using Testing::ProbeScreen;

namespace {

// Cells of 8 x 16 for " ABC&Y": the space is clear, A red, B green, every other glyph white.
const std::wstring kCharacters = L" ABC&Y";

uint32_t FontTexel(int x, int) {
  // The cell number is the character's index in the list above. C falls to the default and is
  // white, so a colour code shows on it unchanged.
  switch (x / 8) {
    case 0:
      return 0x00000000;
    case 1:
      return 0xFF0000FF;
    case 2:
      return 0x00FF00FF;
    default:
      return 0xFFFFFFFF;
  }
}

}  // namespace

TEST(TextOnScreen, ALineFeedAColourCodeAndCentring) {
  Testing::RenderScratch scratch(true);
  scratch.Texture("tiny", 64, 16, FontTexel);
  scratch.Font("tiny", Testing::MakeFixedGlyphFile(kCharacters, 8, 16));
  auto build = [](SceneManager* scene) {
    auto ownedText = std::make_unique<TextSprite>();
    TextSprite* text = ownedText.get();
    text->SetFont(L"tiny");
    // Glyphs of 8 x 16 become 16 x 32, which gives the offsets used in the checks: 8 to a glyph's
    // middle and 32 from line to line.
    text->SetTextScale(2);
    // The code & Y colours what follows it and is not drawn itself.
    text->SetText(L"AB\n&YC");
    text->SetPosition({200, 150, 0});
    scene->AddSprite(std::move(ownedText), "text");

    auto ownedRight = std::make_unique<TextSprite>();
    TextSprite* right = ownedRight.get();
    right->SetFont(L"tiny");
    right->SetAnchor(2, 1);  // right edge at its x
    right->SetText(L"C A");
    right->SetPosition({-200, -100, 0});
    scene->AddSprite(std::move(ownedRight), "right");
  };
  auto check = [](ProbeScreen& p) {
    p.DrawScene();
    // First line "AB", 32 wide at scale 2, centred on x 200, its centre 32 above the text's y.
    p.ExpectColor(200 - 8, 150 + 32, 0xFF0000, 8, "A");
    p.ExpectColor(200 + 8, 150 + 32, 0x00FF00, 8, "B");
    // "AB" covers 184..216, so the probes at 180 and 220 lie 4 units outside it.
    p.ExpectColor(200 - 20, 150 + 32, kBackground, 8, "left of A");
    p.ExpectColor(200 + 20, 150 + 32, kBackground, 8, "right of B");
    // Second line: the code takes no room, "C" in yellow, 16 wide, centred.
    p.ExpectColor(200, 150, 0xFFFF00, 8, "C in yellow");
    // The single C covers 192..208; any room given to the code would push it off centre and into
    // this probe or the next.
    p.ExpectColor(200 - 12, 150, kBackground, 8, "left of C");
    p.ExpectColor(200 + 12, 150, kBackground, 8, "right of C");
    // Right-aligned "C A" (24 wide): A ends at x -200, the space between shows nothing.
    p.ExpectColor(-204, -100, 0xFF0000, 8, "A at the right edge");
    p.ExpectColor(-212, -100, kBackground, 8, "space");
    // The text covers -224..-200 in three cells of 8, with C in the first.
    p.ExpectColor(-220, -100, 0xFFFFFF, 8, "C");
    p.ExpectColor(-196, -100, kBackground, 8, "right of the right edge");
  };
  Testing::RunSceneProbe("text", build, {check});
}

TEST(TextOnScreen, ATestScreenOfSpritesTextAndEffects) {
  // Starting away from zero shows that effects measure from when they start, not from the clock's
  // own origin.
  constexpr uint32_t kStart = 20000;
  Testing::FakeClock clock(kStart);
  Testing::RenderScratch scratch(true);
  scratch.Texture("tiny", 64, 16, FontTexel);
  scratch.Font("tiny", Testing::MakeFixedGlyphFile(kCharacters, 8, 16));
  scratch.Texture("sky", 64, 64, [](int, int y) { return y < 32 ? 0x3060C0FF : 0x80A0E0FF; });
  // Orange on the left and cyan on the right; the badge is flipped below, so the screen must show
  // them the other way round.
  scratch.Texture("badge", 16, 16, [](int x, int) { return x < 8 ? 0xFF8000FF : 0x00FFFFFF; });
  auto build = [](SceneManager* scene) {
    auto ownedSky = std::make_unique<ScrollingSprite>();
    ScrollingSprite* sky = ownedSky.get();
    sky->direction = ScrollingSprite::kLeft;
    sky->speed = 4;
    sky->SetTexture(L"sky");
    sky->SetSize(1024, 256);
    sky->SetPosition(-512, 384, 0);
    // Puts the sky behind the panel, which has z 0.
    sky->z = -1;
    scene->AddSprite(std::move(ownedSky), "sky");

    auto ownedPanel = std::make_unique<ColorSprite>();
    ColorSprite* panel = ownedPanel.get();
    panel->SetSize(300, 200);
    panel->SetColor({0.2f, 0.2f, 0.5f, 1});
    // The final place. The slide effect added below takes over the position and brings the panel
    // here from y -400.
    panel->SetPosition({0, -150, 0});
    auto ownedBadge = std::make_unique<TextureSprite>();
    TextureSprite* badge = ownedBadge.get();
    TextureParams params;
    params.filter = 0;
    badge->SetSprite(L"badge", L"", params, false);
    badge->SetSize(64, 64);
    badge->SetFlip(true);
    badge->SetPosition({-100, 40, 1});
    panel->AddChild(std::move(ownedBadge), "badge");
    auto ownedTitle = std::make_unique<TextSprite>();
    TextSprite* title = ownedTitle.get();
    title->SetFont(L"tiny");
    title->SetTextScale(3);
    title->SetText(L"AB\n&YC");
    title->SetPosition({60, 0, 1});
    // Fades alpha from 0 to 1 in 1000 ms. The effect belongs to the title and keeps working on
    // that same sprite, so it gets the raw pointer.
    title->AddEffect(std::make_unique<TextFadeEffect>(title, 1000, 0, 0, 1));
    panel->AddChild(std::move(ownedTitle), "title");
    panel->AddEffect(std::make_unique<SlideEffect>(panel, Vector3{0, -400, 0}, Vector3{0, -150, 0}, 1000, 0));
    scene->AddSprite(std::move(ownedPanel), "panel");
  };
  // Used as the argument of Update, so the clock is set before the update begins and effects in it
  // read the new time.
  auto at = [&clock](uint32_t ms, double frameMs) {
    clock.Set(kStart + ms);
    return frameMs;
  };
  auto half = [&](ProbeScreen& p) {
    p.GetScene()->Update(at(500, 16));  // the sky moves 4 units, the panel is half-way up
    p.DrawScene();
    // The sky hangs from y 384 down to 128, and its texture changes colour half-way, at 256.
    p.ExpectColor(0, 300, 0x3060C0, 8, "sky, upper half of its texture");
    p.ExpectColor(0, 180, 0x80A0E0, 8, "sky, lower half");
    // The colour is the panel's own: 0.2 * 255 = 51 = 0x33 and 0.5 * 255, rounded up, = 0x80.
    p.ExpectColor(0, -275, 0x333380, 8, "panel half-way: (-400 + -150) / 2");
    // Children move with the panel: its y of -275 plus the badge's 40, and 16 to either side for
    // the middle of each half.
    p.ExpectColor(-100 - 16, -275 + 40, 0x00FFFF, 8, "badge mirrored: cyan on the left");
    p.ExpectColor(-100 + 16, -275 + 40, 0xFF8000, 8, "badge mirrored: orange on the right");
    // A over the panel at alpha one half.
    p.ExpectColor(60 - 12, -275 + 48, 0x991A40, 10, "title at half alpha");
  };
  auto end = [&](ProbeScreen& p) {
    // One millisecond past the duration, so both effects have reached their end values.
    p.GetScene()->Update(at(1001, 16));
    p.DrawScene();
    p.ExpectColor(0, -150, 0x333380, 8, "panel in place");
    p.ExpectColor(60 - 12, -150 + 48, 0xFF0000, 8, "A");
    p.ExpectColor(60 + 12, -150 + 48, 0x00FF00, 8, "B");
    p.ExpectColor(60, -150, 0xFFFF00, 8, "C in yellow");
    // The panel covered this point half-way through, when it spanned -375..-175; now it ends at
    // -250.
    p.ExpectColor(0, -300, kBackground, 8, "below the panel");
  };
  Testing::RunSceneProbe("screen", build, {half, end});
}
