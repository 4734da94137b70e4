// The two fonts and the language file: the glyphs the game draws, and every label in the font
// it is shown in, fitting the room it has there.
#include <gtest/gtest.h>

#include <algorithm>
#include <lua.hpp>
#include <map>
#include <string>
#include <vector>

#include "tests/assets/GeneratedData.h"

namespace {

using namespace GeneratedFiles;

// The glyph table and the font's texture are checked against each other: a glyph rectangle that
// reaches past the texture would draw texels that do not exist.
TEST(GeneratedData, FontsHoldTheGlyphsTheGameDraws) {
  const auto& sheets = Sheets();
  for (const auto& font : kFonts) {
    SCOPED_TRACE(font);
    Ostrel::FontGlyphTable t = Glyphs(font);
    const Sheet& sheet = sheets.at(font);
    // The space serves as the reference for the cell height, so it needs a real height although it
    // shows nothing.
    const int lineHeight = t[' '].height;
    EXPECT_GT(t[' '].width, 0);
    EXPECT_GT(lineHeight, 0);
    for (int c = 0; c < 256; ++c) {
      const auto& g = t[c];
      // Both sizes at 0 mark a code without a glyph. An entry with only one of them at 0 still
      // goes through the checks below.
      if (g.width == 0 && g.height == 0) continue;
      EXPECT_EQ(g.height, lineHeight) << "code " << c;  // one cell height
      EXPECT_GE(g.x, 0);
      EXPECT_GE(g.y, 0);
      EXPECT_LE(g.x + g.width, sheet.Image().width) << "code " << c;
      EXPECT_LE(g.y + g.height, sheet.Image().height) << "code " << c;
    }
    for (int c = 0x20; c <= 0x7E; ++c) EXPECT_GT(t[c].width, 0) << "printable ASCII " << c;
    // Characters above the table and unknown ones use glyph 0, which reads as a space.
    EXPECT_GT(t[0].width, 0);
    if (font == "PD_Font") {
      EXPECT_LE(lineHeight, 40);
      for (int d = '0'; d <= '9'; ++d) EXPECT_LE(t[d].width, 20) << static_cast<char>(d);
    }
  }
  // Texts drawn by the code itself.
  Ostrel::FontGlyphTable body = Glyphs("PD_Font");
  // Only the body font is checked here. The loop reads the text as unsigned char because a plain
  // char may be negative and would index before the table.
  for (const std::string text :
       {"0123456789:-|*@./&", " - LEFT - RIGHT - UP - DOWN - CTRL - SPACE", "----------",
        "Plonk Onkie Kety Dob Dab Tumo Roka Wix", "Created By Music & Sound Testers/QA Special Thanks"}) {
    for (unsigned char c : text) EXPECT_GT(body[c].width, 0) << "'" << c << "' in \"" << text << "\"";
  }
}

// ---------------------------------------------------------------------------------------------
// Text layout as the text sprites do it: line breaks, word wrap and colour codes.

struct TextBox {
  std::vector<int> lineWidths;  // texels, unscaled
  int lineHeight = 0;
  // For no lines at all, max_element returns the end iterator, which must not be dereferenced,
  // hence the 0.
  int Width() const {
    return lineWidths.empty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
  }
  // Lines are stacked without extra spacing: three lines of height 30 take 90 texels.
  int Height() const { return static_cast<int>(lineWidths.size()) * lineHeight; }
};

// Walks the text once, noting each character's advance and cutting a line at the last break when a
// line feed comes or the width passes wrap; the line widths are then summed from the advances.
// Everything is in unscaled texels, and a wrap of -1 leaves only line feeds to break lines. Empty
// text gives one line of width and height 0.
TextBox Layout(const Ostrel::FontGlyphTable& font, const std::wstring& text, double wrap) {
  static const std::wstring kCodes = L"BCGMRWYbcgmrwy";
  std::vector<int> advance;
  std::vector<std::pair<size_t, size_t>> lines;
  int x = 0, height = 0;
  // Index of the last character a line can be cut at, or -1 when there is none since the last cut.
  long lastBreak = -1;
  size_t lineStart = 0;
  bool lineFeed = false, zeroWidth = false, colourPending = false;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    // Carriage returns and tabs count as spaces: they take the space's width and allow a break.
    if (c == 13 || c == 9) c = L' ';
    if (c == 10) {
      lineFeed = zeroWidth = true;
      // The line feed itself becomes the break position, so the cut below happens at once, on this
      // same character, and leaves x at 0.
      lastBreak = static_cast<long>(i);
      c = L' ';
    }
    // The ampersand takes no width and becomes a space, so a line may also be cut at it. A known
    // letter after it takes no width either. Any other character is drawn as usual, so in "&&" the
    // second one shows.
    if (!colourPending && c == L'&') {
      zeroWidth = colourPending = true;
      c = L' ';
    } else if (colourPending) {
      colourPending = false;
      if (kCodes.find(c) != std::wstring::npos) zeroWidth = true;
    }
    // Codes up to 0xFF index the table directly. Those from 0xFF9F to 0xFFE0, apart from two, fold
    // down by 0xFF00, so 0xFFC0 uses glyph 0xC0. The rest use glyph 0 and, by the next line, also
    // count as spaces where a line may break.
    unsigned index = c <= 0xFF                                                    ? c
                     : (c >= 0xFF9F && c <= 0xFFE0 && c != 0xFFB7 && c != 0xFFD7) ? c - 0xFF00
                                                                                  : 0;
    if (c > 0xFF && index == 0) c = L' ';
    const auto& g = font[index];
    int a = zeroWidth ? 0 : g.width;
    zeroWidth = false;
    // Characters without width count here too, so a line feed adds the space's height to the
    // comparison.
    height = std::max(height, g.height);
    // x does not yet include the current character, so an overflow is noticed one character late.
    // With wrap 500, x at 495 and a last glyph of 12, the line ends at 507 and is not cut. A word
    // with no break before it also runs past wrap until the next break.
    if (lineFeed || (wrap > -1 && x > wrap)) {
      if (lastBreak >= 0) {
        x = 0;
        // The characters after the break have already been passed, so their advances are added up
        // again as the start of the new line. The current one is added further down.
        for (size_t k = lastBreak + 1; k < i; ++k) x += advance[k];
        lines.push_back({lineStart, static_cast<size_t>(lastBreak)});
        // The break character belongs to neither line, so a space at a cut adds no width.
        lineStart = lastBreak + 1;
        lastBreak = -1;
        lineFeed = false;
      }
    }
    // This must come after the cut: a space that arrives when the line is already too wide would
    // otherwise become the break itself and keep the overlong word on the line.
    if (c == L' ') lastBreak = static_cast<long>(i);
    x += a;
    advance.push_back(a);
  }
  TextBox box;
  box.lineHeight = height;
  // Without a cut, x already holds the width of the whole text.
  if (lines.empty()) {
    box.lineWidths.push_back(x);
  } else {
    // The text after the last cut is still open and is closed here. After a final line feed it is
    // an empty line, which counts towards the height.
    lines.push_back({lineStart, text.size()});
    for (auto [first, end] : lines) {
      int w = 0;
      for (size_t k = first; k < end && k < advance.size(); ++k) w += advance[k];
      box.lineWidths.push_back(w);
    }
  }
  return box;
}

// ---------------------------------------------------------------------------------------------
// Lua: the language file with a stand-in for the engine's "Labels" class.

int AddLabel(lua_State* L) {
  // The map's address travels as the closure's upvalue. Argument 1 is the object the script calls
  // the method on, so key and text are arguments 2 and 3. Anything that is neither a string nor a
  // number becomes empty text, and a repeated key keeps its last text.
  auto* labels = static_cast<std::map<std::string, std::string>*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* key = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
  const char* text = lua_isstring(L, 3) ? lua_tostring(L, 3) : "";
  (*labels)[key] = text;
  return 0;
}

// Runs when the script calls Labels: returns a new table whose AddLabel carries the same map
// address on. However many tables the script makes, their labels end up in one map.
int NewLabels(lua_State* L) {
  lua_newtable(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushcclosure(L, AddLabel, 1);
  lua_setfield(L, -2, "AddLabel");
  return 1;
}

// Runs the language file as a Lua script and returns the labels it added. The error stays
// untouched on success, so the caller passes in an empty string and tests it afterwards.
std::map<std::string, std::string> LoadLabels(std::string& error) {
  std::map<std::string, std::string> labels;
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  // Lua keeps only the bare address and does not own the map, which must therefore outlive the
  // state; closing the state before the return sees to that.
  lua_pushlightuserdata(L, &labels);
  lua_pushcclosure(L, NewLabels, 1);
  lua_setglobal(L, "Labels");
  // The message belongs to the Lua state, so it has to be copied into the string before lua_close.
  if (luaL_dofile(L, (kData / "languages" / "ENGLISH.lang").c_str()) != 0) error = lua_tostring(L, -1);
  lua_close(L);
  return labels;
}

// Where each label is shown: font, scale, and the room it has there.
struct LabelRule {
  std::string key;
  std::string font;
  // Applied to the finished layout, so wrap is compared before scaling and the two limits after
  // it. With wrap 100 and scale 0.6, a full line is about 60 pixels wide on screen.
  double scale;
  double wrap;       // -1: one line, no wrapping
  double maxWidth;   // on screen, in pixels (0: no limit)
  double maxHeight;  // on screen (0: no limit)
  // Does not change how the text is measured; it only adds the check that the text holds no
  // ampersand or line feed.
  bool letters;      // drawn letter by letter: one line, no colour codes
  // Appended to the label before it is measured, so what is shown behind the label counts against
  // its room.
  std::string suffix = "";
};

// A label has one row for each place it is checked in, and every row must hold. The picture height
// shortens the room of two tutorial texts: a picture of 180 leaves 400 - 180 = 220. It must stay
// below 400, since a limit of 0 or less counts as none.
std::vector<LabelRule> LabelRules(int tutorialPictureHeight) {
  const double dl = 1024;  // a letter-by-letter caption at 0.7 stays within the window
  // Most wrapping rows allow more width than wrap, because a line can run over it by a glyph or a
  // long word. The last two allow less, 240 + 225 = 465 and 225 - 14 = 211, so there word wrap
  // alone does not keep the text inside.
  std::vector<LabelRule> r = {
      {"LABEL_NOTIF_LEVEL", "PD_Heading_Font", 0.7, -1, dl, 0, true, " 48"},
      {"LABEL_NOTIF_LEVEL", "PD_Font", 1.0, -1, 190, 0, false, " 48"},
      {"LABEL_NOTIF_GETREADY", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_YOUWIN", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_GAMEOVER", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_HURRY", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_PRESSFIRE", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_PRESSFIRE", "PD_Heading_Font", 0.5, -1, 600, 0, true},
      {"LABEL_NOTIF_PLAY", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_OPTIONS", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_OPTIONS", "PD_Heading_Font", 1.0, -1, 512, 0, false},
      {"LABEL_NOTIF_COMMUNITY", "PD_Heading_Font", 0.7, -1, 512, 0, true},
      {"LABEL_HIGHSCORE", "PD_Heading_Font", 1.0, -1, 512, 0, true},
      {"LABEL_NOTIF_CHOOSEDOB", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_SELECTLEVEL", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_CONTROLS", "PD_Font", 1.0, -1, 600, 0, false},
      {"LABEL_CONTROLS_MOVELEFT", "PD_Font", 1.0, -1, 600, 0, false, " - LEFT"},
      {"LABEL_CONTROLS_MOVERIGHT", "PD_Font", 1.0, -1, 600, 0, false, " - RIGHT"},
      {"LABEL_CONTROLS_JUMP", "PD_Font", 1.0, -1, 600, 0, false, " - UP"},
      {"LABEL_CONTROLS_BUMBREAK", "PD_Font", 1.0, -1, 600, 0, false, " - DOWN"},
      {"LABEL_CONTROLS_KICK", "PD_Font", 1.0, -1, 600, 0, false, " - CTRL"},
      {"LABEL_CONTROLS_FIRE", "PD_Font", 1.0, -1, 600, 0, false, " - SPACE"},
      // Tutorial pages: from the text's top down to the picture below it, or to the notice.
      {"LABEL_TUTORIAL1", "PD_Font", 1.0, 500, 620, 360, false},
      {"LABEL_TUTORIAL2A", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL2B", "PD_Font", 1.0, 500, 560, 400.0 - tutorialPictureHeight, false},
      {"LABEL_TUTORIAL3", "PD_Font", 1.0, 500, 560, 400.0 - tutorialPictureHeight, false},
      {"LABEL_TUTORIAL4", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL5", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL6", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL7", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL8", "PD_Font", 1.0, 500, 620, 410, false},
      {"LABEL_TUTORIAL25", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL41", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_CREDITS", "PD_Font", 1.1, -1, 300, 0, false},
      {"LABEL_CREDITS", "PD_Heading_Font", 1.0, -1, 512, 0, false},
      {"LABEL_MUSIC", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_SOUNDFX", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_HELPERS", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_ON", "PD_Font", 1.0, -1, 150, 0, false},
      {"LABEL_OFF", "PD_Font", 1.0, -1, 150, 0, false},
      {"LABEL_CONGRATS", "PD_Heading_Font", 0.7, -1, 512, 0, false},
      {"LABEL_LOCAL_HIGHSCORE", "PD_Font", 1.0, 412, 480, 130, false},
      {"LABEL_NOHISCORE", "PD_Font", 1.0, 412, 480, 130, false},
      {"LABEL_TYPE_NAME", "PD_Font", 1.0, -1, 380, 0, false},
      {"LABEL_OK", "PD_Font", 1.1, -1, 300, 0, false},
      {"LABEL_UPLOADING_SCORE", "PD_Font", 1.0, 412, 480, 110, false},
      {"LABEL_UPLOAD_SUCCESSFUL", "PD_Font", 1.0, 412, 480, 110, false},
      {"LABEL_UPLOAD_FAILED", "PD_Font", 1.0, 412, 480, 110, false},
      {"LABEL_LOGIN", "PD_Heading_Font", 1.0, -1, 512, 0, false},
      {"LABEL_LOGIN", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_USERNAME", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_PASSWORD", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_REGISTER", "PD_Font", 1.0, 400, 470, 90, false},
      {"LABEL_SERVER_UNAVAILABLE", "PD_Heading_Font", 0.4, -1, 1000, 0, false},
      {"LABEL_LOGIN_FAILED", "PD_Heading_Font", 0.4, -1, 1000, 0, false},
      {"LABEL_EXPERTDOBBER", "PD_Heading_Font", 1.0, -1, 1024, 0, false},
      {"LABEL_ENDGAME", "PD_Font", 1.0, 700, 780, 300, false},
      {"LABEL_MOREGAMES", "PD_Font", 0.6, 100, 110, 60, false},
      {"LABEL_DOBSVIDEO", "PD_Font", 0.6, 100, 110, 60, false},
      // The community window's texts start at x -225: the lines end before the right speech
      // bubble (its left edge at 240), and the one line before the Facebook image (at -14).
      {"LABEL_FINDOUTMORE", "PD_Font", 1.0, 512, 465, 60, false},
      {"LABEL_BECOMEFAN", "PD_Font", 1.0, 512, 211, 30, false},
  };
  return r;
}

// First every expected key must have a text, then each rule lays its text out in the real font and
// compares the scaled box with the room. A changed label, glyph width or tutorial picture can each
// make it fail.
TEST(GeneratedData, EveryLabelIsThereInItsFontAndFitsItsPlace) {
  std::string error;
  auto labels = LoadLabels(error);
  ASSERT_EQ(error, "");
  const std::vector<std::string> keys = {"LABEL_CONTROLS",
                                         "LABEL_CONTROLS_MOVELEFT",
                                         "LABEL_CONTROLS_MOVERIGHT",
                                         "LABEL_CONTROLS_JUMP",
                                         "LABEL_CONTROLS_BUMBREAK",
                                         "LABEL_CONTROLS_KICK",
                                         "LABEL_CONTROLS_FIRE",
                                         "LABEL_TUTORIAL1",
                                         "LABEL_TUTORIAL2A",
                                         "LABEL_TUTORIAL2B",
                                         "LABEL_TUTORIAL3",
                                         "LABEL_TUTORIAL4",
                                         "LABEL_TUTORIAL5",
                                         "LABEL_TUTORIAL6",
                                         "LABEL_TUTORIAL7",
                                         "LABEL_TUTORIAL8",
                                         "LABEL_TUTORIAL25",
                                         "LABEL_TUTORIAL41",
                                         "LABEL_NOTIF_PRESSFIRE",
                                         "LABEL_MOREGAMES",
                                         "LABEL_DOBSVIDEO",
                                         "LABEL_NOTIF_COMMUNITY",
                                         "LABEL_FINDOUTMORE",
                                         "LABEL_BECOMEFAN",
                                         "LABEL_EXPERTDOBBER",
                                         "LABEL_ENDGAME",
                                         "LABEL_NOTIF_LEVEL",
                                         "LABEL_NOTIF_GETREADY",
                                         "LABEL_NOTIF_YOUWIN",
                                         "LABEL_NOTIF_GAMEOVER",
                                         "LABEL_NOTIF_HURRY",
                                         "LABEL_CONGRATS",
                                         "LABEL_HIGHSCORE",
                                         "LABEL_LOCAL_HIGHSCORE",
                                         "LABEL_NOHISCORE",
                                         "LABEL_TYPE_NAME",
                                         "LABEL_OK",
                                         "LABEL_UPLOADING_SCORE",
                                         "LABEL_UPLOAD_SUCCESSFUL",
                                         "LABEL_UPLOAD_FAILED",
                                         "LABEL_LOGIN",
                                         "LABEL_USERNAME",
                                         "LABEL_PASSWORD",
                                         "LABEL_REGISTER",
                                         "LABEL_SERVER_UNAVAILABLE",
                                         "LABEL_LOGIN_FAILED",
                                         "LABEL_NOTIF_PLAY",
                                         "LABEL_NOTIF_OPTIONS",
                                         "LABEL_CREDITS",
                                         "LABEL_MUSIC",
                                         "LABEL_ON",
                                         "LABEL_OFF",
                                         "LABEL_SOUNDFX",
                                         "LABEL_HELPERS",
                                         "LABEL_NOTIF_CHOOSEDOB",
                                         "LABEL_NOTIF_SELECTLEVEL"};
  // Pins the length of the list, so adding or dropping a key means changing this number too.
  ASSERT_EQ(keys.size(), 56u);
  for (const auto& k : keys) {
    // Tested before the lookup below, because operator[] on a map would create the missing entry
    // with an empty text.
    ASSERT_TRUE(labels.count(k)) << k;
    EXPECT_FALSE(labels[k].empty()) << k;
  }
  // The 3 stands for the space and a level number of two digits, which leaves 28 for the label.
  // size() counts UTF-8 bytes, so an accented letter takes more than one.
  EXPECT_LE(labels["LABEL_NOTIF_LEVEL"].size() + 3, 31u);  // "%s %d" into at most 31 characters

  std::map<std::string, Ostrel::FontGlyphTable> fonts;
  for (const auto& f : kFonts) fonts[f] = Glyphs(f);
  int pictureHeight = 0;
  // The tallest tutorial picture sets the room, so the texts fit above any of them.
  for (const auto& s : Sheets().at("PD_TUT_GRAPHICS").sprites)
    pictureHeight = std::max(pictureHeight, s.height);

  for (const auto& rule : LabelRules(pictureHeight)) {
    SCOPED_TRACE(rule.key + " in " + rule.font + " at " + std::to_string(rule.scale));
    // A rule's key should also be in the list above: an unknown one reads as empty text here, and
    // with a suffix the next check would not notice.
    std::wstring text = Ostrel::ToWide(labels[rule.key] + rule.suffix);
    ASSERT_FALSE(text.empty()) << "not UTF-8";
    const auto& font = fonts[rule.font];
    for (wchar_t c : text) {
      // A line feed only breaks the line and needs no glyph. Ampersands and colour letters are not
      // skipped, so the font must have them as well.
      if (c == L'\n') continue;
      // Has to stop the test before the lookup below, as the code is used directly as an index
      // into the glyph table.
      ASSERT_LE(static_cast<unsigned>(c), 0xFFu) << "character beyond the font's range";
      EXPECT_GT(font[c].width, 0) << "the font lacks '" << static_cast<char>(c) << "'";
    }
    if (rule.letters) {
      EXPECT_EQ(text.find_first_of(L"&\n"), std::wstring::npos) << "letter-by-letter captions take no codes";
    }
    TextBox box = Layout(font, text, rule.wrap);
    // With wrapping off only a line feed can cut the text, so this rejects labels that contain
    // one.
    if (rule.wrap < 0) {
      EXPECT_EQ(box.lineWidths.size(), 1u) << "must stay on one line";
    }
    if (rule.maxWidth > 0) {
      // For example, a caption of 1400 texels at 0.7 takes 980 pixels and fits into 1024.
      EXPECT_LE(box.Width() * rule.scale, rule.maxWidth);
    }
    if (rule.maxHeight > 0) {
      // At scale 1.0 and a line height of 40, a limit of 360 leaves room for nine lines.
      EXPECT_LE(box.Height() * rule.scale, rule.maxHeight) << box.lineWidths.size() << " lines";
    }
  }
}

}  // namespace
