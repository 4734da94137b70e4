// The font preview headless: its rows, its keys, laying a font out again, picking another font
// through a fake open dialog, and fonts that are missing or damaged.

#include "tools/FontEditorState.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/KernelEvent.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "support/LogCapture.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

namespace {

using Testing::ErrorLine;

// Names under which the scene holds the four rows; tests that must cover the whole preview loop
// over them.
const char* const kRowNames[] = {"symbols", "digits", "uppercase", "lowercase"};
// The text as the sprite stores it: 33 characters, because "&" is written twice. A second
// apostrophe stands where ASCII order would have the backtick.
const std::wstring kSymbolsShown = L"!\"#$%&&'()*+,-./:;<=>?@[\\]^_'{|}~";

class FontEditorStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both fonts must be on disk before Enter, which already lays the rows out in PD_Font. Their
    // glyph widths differ, so a row's width tells which font it was laid out with: ten digits give
    // 100 in PD_Font and 200 in Other.
    WriteFont("PD_Font", 10);
    WriteFont("Other", 20);
    screen_.Enter();
  }
  void TearDown() override { screen_.Leave(); }

  // A font whose every printable glyph is width x 16.
  void WriteFont(const std::string& name, int width) {
    // One line of the 95 printable ASCII characters at width 20 takes 1900 pixels, so 2048 holds
    // either font.
    scratch_.Texture(name, 2048, 16, 0xFFFFFFFF);
    scratch_.Font(name, Testing::MakeFixedGlyphFile(Testing::PrintableAscii(), width, 16));
  }

  // Null when the scene has no sprite of that name or it is not a TextSprite. Width relies on the
  // row being there.
  Ostrel::TextSprite* Row(const char* name) {
    return dynamic_cast<Ostrel::TextSprite*>(screen_.GetScene()->FindSprite(name));
  }
  float Width(const char* name) { return Row(name)->GetWidth(); }

  // Keys that went down and up this frame, then the screen's input, then the end of the frame.
  void Release(std::initializer_list<int> codes) {
    Ostrel::Keyboard* keys = input_.GetKeyboard();
    for (int code : codes) {
      keys->KeyDown(code);
      keys->KeyUp(code);
    }
    // The screen has to look between the key events and EndFrame, which closes the frame they
    // belong to. All the codes are released in the same frame, so a list of several tests which
    // key takes precedence.
    screen_.HandleInput(&input_);
    keys->EndFrame();
  }

  Testing::RenderScratch scratch_;
  Ostrel::InputManager input_{nullptr, false};
  // Each dialog request is recorded here, so an empty list proves that no dialog was opened. This
  // and the answers are declared before the screen, so they outlive the callback that uses them.
  std::vector<Platform::FileDialogSpec> asked_;
  // Replies handed out front to back, one per dialog. An empty optional, or a list that has run
  // out, acts as a cancelled dialog.
  std::vector<std::optional<std::string>> answers_;
  FontEditorState screen_{[this](const Platform::FileDialogSpec& spec) -> std::optional<std::string> {
    asked_.push_back(spec);
    if (answers_.empty()) return std::nullopt;
    // Copied out before the erase, which would otherwise destroy the element being returned.
    std::optional<std::string> answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
  }};
};

TEST_F(FontEditorStateTest, EnterShowsTheSampleRowsInTheDefaultFont) {
  EXPECT_EQ(screen_.GetFontName(), L"PD_Font");
  const struct {
    const char* name;
    std::wstring text;
    float y;
  } rows[] = {{"symbols", kSymbolsShown, 150.0f},
              {"digits", L"1234567890", 50.0f},
              {"uppercase", L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", -50.0f},
              {"lowercase", L"abcdefghijklmnopqrstuvwxyz", -150.0f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ostrel::TextSprite* text = Row(row.name);
    // Fatal, because the checks below dereference the sprite.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), row.text);
    EXPECT_EQ(text->GetFontName(), L"PD_Font");
    EXPECT_NE(text->GetFontTexture(), nullptr);
    EXPECT_EQ(text->GetPosition().x, 0.0f);
    EXPECT_EQ(text->GetPosition().y, row.y);
    EXPECT_EQ(text->GetPosition().z, 0.0f);
    EXPECT_EQ(text->GetTextScale(), 1.0f);
  }
  // Ten glyphs of width 10, and 26 of them for the uppercase row.
  EXPECT_EQ(Width("digits"), 100.0f);
  EXPECT_EQ(Width("uppercase"), 260.0f);
  // All 32 punctuation glyphs show: the doubled "&" is one glyph wide, its partner none.
  EXPECT_EQ(Width("symbols"), 320.0f);

  const Ostrel::Camera* camera = screen_.GetScene()->GetCamera();
  EXPECT_FLOAT_EQ(camera->eye.z, 1.35f);
  EXPECT_FLOAT_EQ(camera->eye.y, 32.0f);
  EXPECT_FLOAT_EQ(camera->eyeGoal.z, 1.35f);
  EXPECT_FLOAT_EQ(camera->target.z, -1.0f);
  EXPECT_FLOAT_EQ(camera->targetGoal.y, 32.0f);

  screen_.Leave();
  EXPECT_TRUE(screen_.GetScene()->GetSprites().empty());
  screen_.Enter();  // again for TearDown's Leave
}

TEST_F(FontEditorStateTest, KeysActOnReleaseAndOnlyTheFirstOfEscRAndLCounts) {
  Ostrel::Keyboard* keys = input_.GetKeyboard();
  keys->KeyDown('L');
  screen_.HandleInput(&input_);  // down is not enough
  keys->EndFrame();
  EXPECT_TRUE(asked_.empty());

  // 27 is Esc. It comes last in the list and still wins, so precedence does not follow the order
  // of the key events.
  Release({'R', 'L', 27});
  ASSERT_NE(screen_.GetPendingEvent(), nullptr);
  EXPECT_EQ(screen_.GetPendingEvent()->type, Ostrel::KernelEventType::Quit);
  EXPECT_TRUE(asked_.empty());
  // Takes the Quit event away, so that the null checks below speak only of the later key releases.
  screen_.TakePendingEvent();

  // R wins over L: no dialog.
  Release({'L', 'R'});
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(screen_.GetPendingEvent(), nullptr);

  // No answer is queued, so this dialog counts as cancelled; only the request itself is examined.
  Release({'L'});
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].title, "Load Bimap Font");
  EXPECT_EQ(asked_[0].filterName, "Bitmap Fonts");
  EXPECT_EQ(asked_[0].pattern, "*.tga");
  EXPECT_EQ(asked_[0].defaultExtension, "tga");
  EXPECT_EQ(screen_.GetPendingEvent(), nullptr);
}

TEST_F(FontEditorStateTest, RLaysTheRowsOutAgainAndReadsAnEditedGlyphFile) {
  std::vector<float> before;
  for (const char* name : kRowNames) before.push_back(Width(name));
  Testing::LogCapture log;
  // With unchanged files a second layout must give the same widths and text and log nothing.
  Release({'R'});
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(Width(kRowNames[i]), before[i]) << kRowNames[i];
    EXPECT_EQ(Row(kRowNames[i])->GetFontName(), L"PD_Font");
  }
  EXPECT_EQ(Row("lowercase")->GetText(), L"abcdefghijklmnopqrstuvwxyz");
  EXPECT_TRUE(log.Lines().empty());

  // The glyph file changed on disk: R shows the new glyphs.
  scratch_.Font("PD_Font", Testing::MakeFixedGlyphFile(Testing::PrintableAscii(), 12, 16));
  Release({'R'});
  // 10 x 12 and, below, 26 x 12. Glyphs kept from the first load would still give 100 and 260.
  EXPECT_EQ(Width("digits"), 120.0f);
  EXPECT_EQ(Width("lowercase"), 312.0f);
}

TEST_F(FontEditorStateTest, LPreviewsTheFontNamedByTheChosenFile) {
  // The first folder is not where the fixture wrote the font: only the file name picks it. The
  // second answer has no folder at all and leads back to the first font.
  answers_ = {"/somewhere/else/Other.tga", "PD_Font.tga"};
  Release({'L'});
  EXPECT_EQ(screen_.GetFontName(), L"Other");
  for (const char* name : kRowNames) EXPECT_EQ(Row(name)->GetFontName(), L"Other") << name;
  EXPECT_EQ(Width("digits"), 200.0f);
  EXPECT_EQ(Row("uppercase")->GetText(), L"ABCDEFGHIJKLMNOPQRSTUVWXYZ");

  Release({'L'});
  EXPECT_EQ(screen_.GetFontName(), L"PD_Font");
  EXPECT_EQ(Width("digits"), 100.0f);
}

TEST_F(FontEditorStateTest, ACancelledDialogOrAFileThatNamesNoFontKeepsTheFont) {
  const struct {
    std::optional<std::string> answer;
    std::string logged;
  } cases[] = {
      {std::nullopt, ""},
      {"/fonts/picture.png", "/fonts/picture.png"},
      {"/fonts/.tga", "/fonts/.tga"},
      {"x", "x"},
      {"/fonts/B\xc3\xbcro.png", "/fonts/B\xc3\xbcro.png"},  // UTF-8 stays readable
      {"/fonts/", "/fonts/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // One answer per case, used up by the single L below. The screen is shared by the cases, so
    // each starts from the font the previous one had to leave in place.
    answers_ = {c.answer};
    Testing::LogCapture log;
    Release({'L'});
    // The whole log is compared, so exactly one line is allowed. A cancelled dialog is logged too,
    // with an empty path: "Failed to open font file ."
    EXPECT_EQ(log.Lines(), std::vector<std::string>{ErrorLine("Failed to open font file " + c.logged + ".")});
    EXPECT_EQ(screen_.GetFontName(), L"PD_Font");
    EXPECT_EQ(Width("digits"), 100.0f);
  }
}

// A font's name names its files under data/, as a texture set's does: the same names are refused.
TEST_F(FontEditorStateTest, AFontNameWithSpacesOrOtherThanAsciiIsRefused) {
  // These paths all have the .tga extension and a non-empty name, so the refusal rests on the
  // characters of the name: a space, a non-ASCII letter, two dots in a row.
  for (const char* path : {"/fonts/my font.tga", "/fonts/caf\xc3\xa9.tga", "/fonts/a..b.tga"}) {
    SCOPED_TRACE(path);
    answers_ = {std::string(path)};
    Testing::LogCapture log;
    Release({'L'});
    EXPECT_TRUE(log.Contains(ErrorLine(std::string("Failed to open font file ") + path + ".")));
    EXPECT_EQ(screen_.GetFontName(), L"PD_Font");
    for (const char* name : kRowNames) EXPECT_EQ(Row(name)->GetFontName(), L"PD_Font") << name;
    EXPECT_EQ(Width("digits"), 100.0f);
  }
}

TEST_F(FontEditorStateTest, AMissingOrDamagedFontIsLoggedAndThePreviewGoesOn) {
  // No texture and no glyph file.
  answers_ = {"/x/Missing.tga"};
  {
    Testing::LogCapture log;
    Release({'L'});
    // Unlike a refused name, a well-formed one becomes the current font even when its files do not
    // exist.
    EXPECT_EQ(screen_.GetFontName(), L"Missing");
    EXPECT_TRUE(log.Contains("Unable to set text on TextSprite. Font is missing!"));
    EXPECT_TRUE(log.Contains("Font Missing has no glyphs"));
    EXPECT_EQ(Row("digits")->GetFontTexture(), nullptr);
  }
  // A texture with a glyph file that holds nothing readable.
  scratch_.Texture("Broken", 64, 16, 0xFFFFFFFF);
  // The explicit length covers the four leading bytes and the eight characters of " garbage".
  scratch_.Dir().Write("data/fonts/Broken.dat", std::string("\xff\xff\xff\x7f garbage", 12));
  answers_ = {"/x/Broken.tga", "/x/PD_Font.tga"};
  {
    Testing::LogCapture log;
    Release({'L'});
    EXPECT_EQ(screen_.GetFontName(), L"Broken");
    // The texture exists this time, so the missing-font line must not appear and the glyph error
    // stands alone.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{ErrorLine(
                               "Font Broken has no glyphs: its glyph file is missing or damaged.")});
    EXPECT_EQ(Width("digits"), 0.0f);
  }
  // Back to a good font.
  Testing::LogCapture log;
  // Uses the second queued answer. The row texts must have survived two fonts without glyphs.
  Release({'L'});
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(Width("digits"), 100.0f);
  EXPECT_EQ(Row("digits")->GetText(), L"1234567890");
}

}  // namespace
