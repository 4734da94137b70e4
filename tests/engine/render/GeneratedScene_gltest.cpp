// Draws a small game-like scene from the generated data: the level background, blocks, a
// running character and a heading text, and checks it with pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/AnimationSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/resources/ResourceManager.h"
#include "support/SceneProbe.h"
#include "support/ScratchDir.h"

using namespace Ostrel;
using Testing::kBackground;
using Testing::ProbeScreen;

namespace {

// Makes a still block from the shared block sheet, centred on the given scene position at depth 0,
// behind the character at 1 and the heading at 2.
std::unique_ptr<TextureSprite> Block(const wchar_t* id, float x, float y) {
  auto block = std::make_unique<TextureSprite>();
  TextureParams params;
  block->SetSprite(L"PD_BLOCKS", id, params, true);
  block->SetPosition({x, y, 0});
  return block;
}

// Compares the three low bytes of two packed pixels one by one and ignores the top byte. A channel
// may be off by up to 24 in either direction, which allows for small rounding or blending
// differences; 25 counts as different. The casts to int come before the subtraction because an
// unsigned difference could not go below zero.
bool Differs(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 24 || d < -24) return true;
  }
  return false;
}

}  // namespace

TEST(GeneratedScene, BlocksCharacterAndHeadingFromTheGeneratedData) {
  // The data is produced outside this test, so without it the test is skipped and does not fail.
  if (!std::filesystem::exists(std::string(PD_DATA_DIR) + "/sprites/PD_BLOCKS.sdt"))
    GTEST_SKIP() << "no generated data in " << PD_DATA_DIR;
  Testing::ScratchDir dir;
  // Links the generated data into the scratch directory as "data", and loose files are then
  // switched on so that the resources are read from there.
  std::filesystem::create_directory_symlink(PD_DATA_DIR, dir.Path() + "/data");
  ResourceManager::GetInstance()->useLooseFiles = true;

  auto build = [](SceneManager* scene) {
    scene->AddSprite(Block(L"ID_STANDARD", -96, -64), "crate");
    scene->AddSprite(Block(L"ID_STAR", -32, -64), "star");
    scene->AddSprite(Block(L"ID_BOMB", 32, -64), "bomb");
    auto dob = std::make_unique<AnimationSprite>();
    TextureParams params;
    dob->SetSprite(L"PD_C_DOB_ANIMATED", L"ID_RUN_RIGHT", params, true);
    dob->SetPosition({0, 32, 1});
    dob->Play(AnimationSprite::kLoop);
    scene->AddSprite(std::move(dob), "dob");
    auto ownedHeading = std::make_unique<TextSprite>();
    // Kept because the heading is set up through it; ownership moves to the scene only at the end.
    TextSprite* heading = ownedHeading.get();
    heading->SetFont(L"PD_Heading_Font");
    heading->SetText(L"Plonkety Dobs");
    heading->SetPosition({0, 200, 2});
    scene->AddSprite(std::move(ownedHeading), "heading");
  };
  auto check = [](ProbeScreen& p) {
    p.DrawScene();
    p.SaveFrame("generated");
    for (int x : {-96, -32, 32}) EXPECT_TRUE(Differs(p.PixelAt(x, -64), kBackground)) << "block at " << x;
    // Counts the pixels in a box that differ from the background, looking at every second one in
    // both directions. The character's box gives 33 x 33 = 1089 samples, of which more than 100
    // must be lit, so the check does not depend on the exact shape of a frame or letter.
    auto lit = [&p](int x0, int y0, int x1, int y1) {
      int count = 0;
      for (int x = x0; x <= x1; x += 2)
        for (int y = y0; y <= y1; y += 2) count += Differs(p.PixelAt(x, y), kBackground);
      return count;
    };
    EXPECT_GT(lit(-32, 0, 32, 64), 100) << "character";
    EXPECT_GT(lit(-200, 180, 200, 220), 100) << "heading text";
    // A spot well below the blocks must still be background, or a frame filled with anything at
    // all would pass the checks above.
    p.ExpectColor(0, -250, kBackground);
  };
  ASSERT_TRUE(Testing::RunSceneProbe("generated", build, {[](ProbeScreen&) {}, check}));
}
