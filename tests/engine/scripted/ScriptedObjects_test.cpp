/*
 * Runs short Lua chunks through the script manager and checks which UI components and scene
 * sprites they leave behind. A chunk fills a global table and hands its name to UI():AddComponent
 * or Scene():AddSprite, and the object lands in the fixture's own managers because SetUp points
 * the two script target globals at them. The tests then find objects by Name, cast them to the
 * expected kind and compare fields, or read the captured log when nothing should have been made.
 * The last test clears those targets and lets a screen that is being entered receive the objects
 * instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/render/AnimationSprite.h"
#include "engine/render/CameraHolder.h"
#include "engine/render/ColorSprite.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/script/ScriptManager.h"
#include "engine/scripted/SceneManagerProxy.h"
#include "engine/scripted/ScriptTargets.h"
#include "engine/scripted/UIManagerProxy.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateManager.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/TextComponent.h"
#include "engine/ui/UIManager.h"
#include "support/LogCapture.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

using namespace Ostrel;

namespace {

// Default constructed, so it matches a corner that no entry of a colour list has reached.
const Color kWhite;
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// Exact float comparison is enough because the list entries used here have only 00 and FF
// channels, expected as exactly 0 and 1.
bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Owns both managers directly instead of going through a screen, so a test can count and inspect
// everything a chunk made.
class ScriptedObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Texture("font", 1024, 16, 0xFFFFFFFF);
    // The glyph set is a space and the lower-case letters; a text in a chunk has to stay within it
    // to get its glyphs.
    scratch_.Font("font", Testing::MakeFixedGlyphFile(L" abcdefghijklmnopqrstuvwxyz", 10, 16));
    scratch_.Texture("pic", 32, 16, 0xFFFFFFFF);
    g_ScriptUIManager = &ui_;
    g_ScriptSceneManager = &scene_;
    UIManagerProxy::Register();
    SceneManagerProxy::Register();
  }
  // The globals point at members of this fixture, which die right after TearDown. Clearing them
  // keeps a later test from reaching destroyed managers.
  void TearDown() override {
    g_ScriptUIManager = nullptr;
    g_ScriptSceneManager = nullptr;
  }
  // Overwrites the same file on each call, so a test can run many chunks in turn. The result is
  // false when the chunk raises a Lua error; a table that is refused only logs, and the result
  // stays true.
  bool Run(const std::string& chunk) {
    scratch_.Dir().Write("data/build.lua", chunk);
    return ScriptManager::GetInstance()->RunFile("data/build.lua");
  }
  // Counts both managers together, so an object that ends up in the wrong one is noticed too.
  size_t Made() const { return ui_.GetCount() + scene_.GetSprites().size(); }

  Testing::RenderScratch scratch_;  // outlives the objects, which release their textures
  UIManager ui_;
  SceneManager scene_;
  // Capturing starts before SetUp, so a test that expects an empty log without calling Clear also
  // requires the setup to be silent.
  Testing::LogCapture log_;
};

TEST_F(ScriptedObjectsTest, EachTypeMakesItsKindPlacedAndNamed) {
  // The tables have to be globals because AddComponent and AddSprite receive a name and look the
  // table up by it. The Name key, not the global's name, is what FindComponent and FindSprite are
  // given later; here the two are equal.
  ASSERT_TRUE(Run(R"(
t = { Name = "t", Type = "Text", Font = "font", Text = "abc", TextScale = 2, X = 1, Y = 2, Z = 3,
      Width = 50, Rotation = 45, ScaleX = 2, ScaleY = 3 }
i = { Name = "i", Type = "Image", Texture = "pic", Width = 7, Height = 8, Flip = true, TilingX = 2 }
ts = { Name = "ts", Type = "TextSprite", Font = "font", Text = "ab" }
cs = { Name = "cs", Type = "ColorSprite", Width = 4, Height = 5, X = -1 }
xs = { Name = "xs", Type = "TextureSprite", Texture = "pic", Width = 6, Height = 2 }
as = { Name = "as", Type = "AnimationSprite", Texture = "pic", UseTextureSize = true, Width = 99 }
ss = { Name = "ss", Type = "ScrollingSprite", Texture = "pic", ScrollingDir = "left", ScrollingSpeed = 4 }
ps = { Name = "ps", Type = "ParticleSprite", ParticleScript = "none", Width = 3, Height = 3 }
local ui, scene = UI(), Scene()
ui:AddComponent("t"); ui:AddComponent("i")
for _, n in ipairs({ "ts", "cs", "xs", "as", "ss", "ps" }) do scene:AddSprite(n) end
)"));
  auto* text = dynamic_cast<TextComponent*>(ui_.FindComponent("t"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), L"abc");
  EXPECT_EQ(text->GetTextScale(), 2.0f);
  EXPECT_EQ(text->x, 1.0f);
  EXPECT_EQ(text->y, 2.0f);
  EXPECT_EQ(text->z, 3.0f);
  EXPECT_EQ(text->rotation, 45.0f);
  EXPECT_EQ(text->scaleX, 2.0f);
  EXPECT_EQ(text->scaleY, 3.0f);
  EXPECT_NE(text->GetWidth(), 50.0f);  // a text keeps its own size

  auto* image = dynamic_cast<ImageComponent*>(ui_.FindComponent("i"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 7.0f);
  EXPECT_EQ(image->GetHeight(), 8.0f);
  EXPECT_TRUE(image->GetFlip());
  EXPECT_EQ(image->GetTilingU(), 2.0f);

  ASSERT_NE(dynamic_cast<TextSprite*>(scene_.FindSprite("ts")), nullptr);
  auto* colour = dynamic_cast<ColorSprite*>(scene_.FindSprite("cs"));
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->GetWidth(), 4.0f);
  EXPECT_EQ(colour->x, -1.0f);
  auto* texture = dynamic_cast<TextureSprite*>(scene_.FindSprite("xs"));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 6.0f);
  auto* animation = dynamic_cast<AnimationSprite*>(scene_.FindSprite("as"));
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->GetWidth(), 32.0f);  // the texture's size, not Width
  EXPECT_EQ(animation->GetHeight(), 16.0f);
  auto* scrolling = dynamic_cast<ScrollingSprite*>(scene_.FindSprite("ss"));
  ASSERT_NE(scrolling, nullptr);
  EXPECT_EQ(scrolling->direction, ScrollingSprite::kLeft);
  EXPECT_EQ(scrolling->speed, 4.0f);
  auto* particles = dynamic_cast<ParticleSprite*>(scene_.FindSprite("ps"));
  ASSERT_NE(particles, nullptr);
  EXPECT_EQ(particles->GetWidth(), 3.0f);
  // Two components and six sprites: no table was dropped and none made a second object.
  EXPECT_EQ(Made(), 8u);
  // The ss table has no tiling key, so this message appears without the chunk asking for tiling.
  EXPECT_TRUE(log_.Contains("It is not permitted to set tiling factor on ScrollingSprite."));
}

TEST_F(ScriptedObjectsTest, BadTablesLogAndMakeNothing) {
  struct Case {
    const char* chunk;
    const char* logged;  // empty: nothing logged
  };
  // Three rows expect silence: an unknown Type is passed over without a message, and the match is
  // case sensitive, so 'text' is not 'Text'. One bad entry refuses a whole colour list, as in
  // 'FF0000FF,GG0000FF', whose first entry is valid. '0x0000FF' has eight characters but x is no
  // hexadecimal digit. In Lua 1/0 is infinity and 0/0 is NaN, and the string 'inf' is refused like
  // the number.
  const Case cases[] = {
      {"t = { Font = 'font' }; UI():AddComponent('t')",
       "UIManagerProxy: Unable to create component because of missing parameter 'Type'."},
      {"t = { Type = true }; Scene():AddSprite('t')",
       "SceneManagerProxy: Unable to create sprite because of missing parameter 'Type'."},
      {"t = { Type = 'Text', Text = 'a' }; UI():AddComponent('t')",
       "UIManagerProxy: Unable to create text component because of missing parameter 'Font'."},
      {"t = { Type = 'TextSprite', Font = true }; Scene():AddSprite('t')",
       "SceneManagerProxy: Unable to create text sprite because of missing parameter 'Font'."},
      {"t = { Type = 'text', Font = 'font' }; UI():AddComponent('t')", ""},
      {"t = { Type = 'Sprite' }; Scene():AddSprite('t')", ""},
      {"t = { Type = 'Text' }; Scene():AddSprite('t')", ""},  // a component kind is no sprite
      {"UI():AddComponent('missing')", "Failed to get Lua table missing."},
      {"t = 5; Scene():AddSprite('t')", "Failed to get Lua table t."},
      {"Scene():AddSprite({})", "Failed to get Lua table ."},
      {"t = { Type = 'ColorSprite', Color = 'FF0000' }; Scene():AddSprite('t')", "not 8 hexadecimal digits"},
      {"t = { Type = 'ColorSprite', Color = 'FF0000FF,GG0000FF' }; Scene():AddSprite('t')",
       "not 8 hexadecimal digits"},
      {"t = { Type = 'Image', Color = 'FF0000FF0' }; UI():AddComponent('t')", "not 8 hexadecimal digits"},
      {"t = { Type = 'Text', Font = 'font', Color = '0x0000FF' }; UI():AddComponent('t')",
       "not 8 hexadecimal digits"},
      {"t = { Type = 'ColorSprite', Width = 1/0 }; Scene():AddSprite('t')", "'Width' is not a finite number"},
      {"t = { Type = 'Image', Height = -1/0 }; UI():AddComponent('t')", "'Height' is not a finite number"},
      {"t = { Type = 'ColorSprite', X = 0/0 }; Scene():AddSprite('t')", "'X' is not a finite number"},
      {"t = { Type = 'TextSprite', Font = 'font', ScaleX = 'inf' }; Scene():AddSprite('t')",
       "'ScaleX' is not a finite number"},
  };
  for (const Case& c : cases) {
    // Without this, a message from an earlier row could satisfy a later one, and the silent rows
    // would fail.
    log_.Clear();
    // A refused table is not a script error: the chunk runs to its end.
    EXPECT_TRUE(Run(c.chunk)) << c.chunk;
    // Nothing is removed between rows, so one row that wrongly makes an object also fails the rows
    // after it.
    EXPECT_EQ(Made(), 0u) << c.chunk;
    if (*c.logged) {
      EXPECT_TRUE(log_.Contains(c.logged)) << c.chunk;
    } else {
      EXPECT_TRUE(log_.Lines().empty()) << c.chunk;
    }
  }
}

// The same list means different things to each kind. A text glyph and a colour sprite read two
// entries as top and bottom, while an image hands entries out corner by corner.
TEST_F(ScriptedObjectsTest, ColourListsFollowEachKindsRule) {
  ASSERT_TRUE(Run(R"(
local two = "FF0000FF,0000FFFF"
local five = "FF0000FF,0000FFFF,FF0000FF,0000FFFF,FF0000FF"
t = { Name = "t", Type = "Text", Font = "font", Text = "a", Color = two }
i2 = { Name = "i2", Type = "Image", Color = two }
i5 = { Name = "i5", Type = "Image", Color = five }
c2 = { Name = "c2", Type = "ColorSprite", Color = two }
c5 = { Name = "c5", Type = "ColorSprite", Color = five }
c1 = { Name = "c1", Type = "ColorSprite", Color = ",0000FFFF," }
local ui, scene = UI(), Scene()
ui:AddComponent("t"); ui:AddComponent("i2"); ui:AddComponent("i5")
scene:AddSprite("c2"); scene:AddSprite("c5"); scene:AddSprite("c1")
)"));
  auto* text = dynamic_cast<TextComponent*>(ui_.FindComponent("t"));
  ASSERT_NE(text, nullptr);
  // Checked before GetGlyph(0), so that the index is known to be valid.
  ASSERT_EQ(text->GetGlyphCount(), 1u);
  // A glyph's colours are bottom left, bottom right, top left, top right.
  const ColorSprite* glyph = text->GetGlyph(0);
  // Index 2 is the top left and index 0 the bottom left, so the first of two entries colours the
  // top and the second the bottom.
  EXPECT_TRUE(Same(glyph->GetColors()[2], kRed));
  EXPECT_TRUE(Same(glyph->GetColors()[0], kBlue));

  // Reorders the corners clockwise from the top left, the order in which an image takes its
  // entries, so the expected lists read like the Lua strings.
  auto corners = [](const ColorSprite* s) {
    const Color* c = s->GetColors();                    // bottom left, bottom right, top left, top right
    return std::vector<Color>{c[2], c[3], c[1], c[0]};  // top left, top right, bottom right, bottom left
  };
  auto expect = [&](const ColorSprite* s, std::vector<Color> want, const char* what) {
    // A fatal assertion in a lambda returns from the lambda only, so a missing object skips its
    // own corners and the remaining calls still run.
    ASSERT_NE(s, nullptr) << what;
    std::vector<Color> got = corners(s);
    for (size_t k = 0; k < 4; ++k) EXPECT_TRUE(Same(got[k], want[k])) << what << " corner " << k;
  };
  // Two entries fill the top left and top right, and the other two corners keep the default
  // colour.
  expect(dynamic_cast<ImageComponent*>(ui_.FindComponent("i2")), {kRed, kBlue, kWhite, kWhite}, "image 2");
  // The first four entries go clockwise round the corners and the fifth is ignored.
  expect(dynamic_cast<ImageComponent*>(ui_.FindComponent("i5")), {kRed, kBlue, kRed, kBlue}, "image 5");
  expect(dynamic_cast<ColorSprite*>(scene_.FindSprite("c2")), {kRed, kRed, kBlue, kBlue}, "sprite 2");
  // Unlike an image, a colour sprite given five entries uses none of them and keeps its default on
  // every corner.
  expect(dynamic_cast<ColorSprite*>(scene_.FindSprite("c5")), {kWhite, kWhite, kWhite, kWhite}, "sprite 5");
  // The empty pieces around the commas are skipped, which leaves one entry, and a single entry
  // colours all four corners.
  expect(dynamic_cast<ColorSprite*>(scene_.FindSprite("c1")), {kBlue, kBlue, kBlue, kBlue}, "sprite 1");
}

TEST_F(ScriptedObjectsTest, KeysOfAnotherTypeCountAsMissing) {
  // The expression c and "c" yields the string "c", since a table counts as true in Lua.
  ASSERT_TRUE(Run(R"(
a = { Name = "a", Type = "ColorSprite", X = "12", Width = "3" }
b = { Name = "b", Type = "ColorSprite", X = true, Width = {} }
c = { Name = "c", Type = "ScrollingSprite", ScrollingDir = "LEFT" }
local scene = Scene()
scene:AddSprite("a"); scene:AddSprite("b"); scene:AddSprite(c and "c")
)"));
  SpriteBase* a = scene_.FindSprite("a");
  SpriteBase* b = scene_.FindSprite("b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // A string that holds a number is converted, so "12" gives 12 and "3" gives 3.
  EXPECT_EQ(a->x, 12.0f);
  EXPECT_EQ(a->GetWidth(), 3.0f);
  // A boolean or a table is not converted. The key counts as missing, which leaves x at 0 and the
  // width at 1.
  EXPECT_EQ(b->x, 0.0f);
  EXPECT_EQ(b->GetWidth(), 1.0f);
  auto* c = dynamic_cast<ScrollingSprite*>(scene_.FindSprite("c"));
  ASSERT_NE(c, nullptr);
  // Direction words are case sensitive: "LEFT" is not "left", so the default direction stays.
  EXPECT_EQ(c->direction, ScrollingSprite::kRight);
  EXPECT_TRUE(log_.Contains("It is not permitted to set tiling factor on ScrollingSprite."));
}

// With null targets UI() and Scene() can still be called from a chunk; adding then does nothing
// and logs nothing, even for a valid table.
TEST_F(ScriptedObjectsTest, NoTargetMakesNothing) {
  g_ScriptUIManager = nullptr;
  g_ScriptSceneManager = nullptr;
  ASSERT_TRUE(Run("t = { Type = 'ColorSprite' }; Scene():AddSprite('t'); UI():AddComponent('t')"));
  EXPECT_EQ(Made(), 0u);
  EXPECT_TRUE(log_.Lines().empty());
}

// Chunks see only what data needs.
TEST_F(ScriptedObjectsTest, ChunksCannotReachFilesProcessesOrLoaders) {
  // Each chunk must raise an error. Standard io.open and package.loadlib report failure through
  // their return values, so an error here means that the function itself is out of reach.
  const char* refused[] = {
      "os.execute('touch escaped')",     "io.open('escaped', 'w')", "dofile('data/build.lua')",
      "loadfile('data/build.lua')",      "require('os')",           "loadstring('x = 1')()",
      "load(function() return nil end)", "debug.getinfo(1)",        "package.loadlib('libc.so.6', 'system')",
  };
  for (const char* chunk : refused) {
    log_.Clear();
    EXPECT_FALSE(Run(chunk)) << chunk;
    EXPECT_TRUE(log_.Contains("Lua Error")) << chunk;
  }
  // Two of the refused chunks name this file; its absence shows that they had no effect before the
  // error.
  EXPECT_FALSE(std::ifstream(scratch_.Dir().Path() + "/escaped").good());
  log_.Clear();
  // The allowed library functions still work: math.floor(2.5) is 2 and "42" has length 2, so n
  // becomes 4, and its string form is inserted as the first list element.
  EXPECT_TRUE(Run(R"(
Data = { n = math.floor(2.5) + #string.format("%d", 42) }
table.insert(Data, tostring(Data.n))
setmetatable({}, {}); collectgarbage("collect")
)"));
  EXPECT_TRUE(log_.Lines().empty());
}

// A screen whose Enter runs chunks: one that builds into it, one that tries to leave the sandbox.
class ScriptedScreen : public StateBase {
 public:
  explicit ScriptedScreen(const Testing::ScratchDir& dir) : dir_(dir) {}
  // The failing chunk runs first, so the objects made by the second also prove that a script error
  // does not spoil later runs. The flag entered is set last, after both.
  void Enter() override {
    dir_.Write("data/bad.lua", "io.open('escaped', 'w'); os.execute('true')");
    dir_.Write("data/good.lua",
               "t = { Name = 'title', Type = 'Text', Font = 'font', Text = 'ab' }; UI():AddComponent('t')\n"
               "s = { Name = 'back', Type = 'ColorSprite', Width = 2 }; Scene():AddSprite('s')\n");
    badFailed = !ScriptManager::GetInstance()->RunFile("data/bad.lua");
    ScriptManager::GetInstance()->RunFile("data/good.lua");
    entered = true;
  }
  void Leave() override {}
  void HandleInput(InputManager*) override {}
  // Atomic because the state manager calls Enter on another thread while the test reads the flags.
  std::atomic<bool> entered{false};
  std::atomic<bool> badFailed{false};

 private:
  // Only a reference, so the folder must outlive the screen. The fixture's scratch folder does,
  // since the test destroys the manager and its screens first.
  const Testing::ScratchDir& dir_;
};

TEST_F(ScriptedObjectsTest, AScreenBeingEnteredGetsWhatItsChunksBuild) {
  // With the fixture's managers detached, the objects can only arrive through targets set during
  // the switch.
  g_ScriptUIManager = nullptr;
  g_ScriptSceneManager = nullptr;
  StateManager* manager = StateManager::GetInstance();
  auto owned = std::make_unique<ScriptedScreen>(scratch_.Dir());
  // Kept before the move, since the manager owns the screen from RegisterState on.
  ScriptedScreen* screen = owned.get();
  manager->RegisterState("scripted", std::move(owned));
  manager->ActivateState("scripted");
  // Polls for roughly two seconds at least before giving up; the screen's results are read only
  // once the switch is over.
  for (int i = 0; i < 2000 && manager->IsSwitchPending(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(manager->IsSwitchPending());
  EXPECT_TRUE(screen->entered);
  EXPECT_TRUE(screen->badFailed);
  EXPECT_TRUE(log_.Contains("Lua Error"));
  EXPECT_EQ(manager->GetCurrent(), screen);
  EXPECT_NE(dynamic_cast<TextComponent*>(screen->GetUI()->FindComponent("title")), nullptr);
  EXPECT_NE(dynamic_cast<ColorSprite*>(screen->GetScene()->FindSprite("back")), nullptr);
  // After the switch the script target stays on the screen that is now current.
  EXPECT_EQ(g_ScriptSceneManager, screen->GetScene());
  // Deletes the screen while the scratch folder and its textures still exist, and leaves no
  // singleton for the next test. The camera holder is deleted separately, and its global is
  // cleared so that nothing keeps the old pointer.
  StateManager::DestroyInstance();
  delete g_CurrentCamera;
  g_CurrentCamera = nullptr;
}

}  // namespace
