/*
 * Checks the text format of sprite sheets, where each line is split at spaces and judged by its
 * number of tokens. Five tokens make a still picture, ten or more starting with ANIM make an
 * animation, and lines of other shapes are skipped without a log line. A table of small texts goes
 * through ParseSpriteDefinitions, and one file on disk goes through LoadSpriteDefinitions; both
 * results are compared field by field and in order.
 */
#include "engine/resources/SpriteDefinitionReader.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::SpriteDef;

namespace {

// The parameters follow the order of an ANIM line, so a case can be checked against its text from
// left to right.
SpriteDef Anim(std::wstring name, int delay, int16_t frames, int x, int y, int w, int h, int spacing,
               std::wstring next) {
  SpriteDef d;
  d.name = std::move(name);
  d.delay = delay;
  d.frameCount = frames;
  d.x = x;
  d.y = y;
  d.width = w;
  d.height = h;
  d.spacing = spacing;
  d.next = std::move(next);
  return d;
}

// A picture line has no timing or successor: it becomes one frame with delay 1, spacing 0 and an
// empty next.
SpriteDef Picture(std::wstring name, int x, int y, int w, int h) {
  return Anim(std::move(name), 1, 1, x, y, w, h, 0, L"");
}

void ExpectSame(const std::vector<SpriteDef>& got, const std::vector<SpriteDef>& want) {
  // A fatal check, because the loop indexes both lists by the size of the first. It leaves just
  // this helper, so the caller's loop goes on with the next case.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].next, want[i].next);
    EXPECT_EQ(got[i].frameCount, want[i].frameCount);
    EXPECT_EQ(got[i].x, want[i].x);
    EXPECT_EQ(got[i].y, want[i].y);
    EXPECT_EQ(got[i].width, want[i].width);
    EXPECT_EQ(got[i].height, want[i].height);
    EXPECT_EQ(got[i].delay, want[i].delay);
    EXPECT_EQ(got[i].spacing, want[i].spacing);
    // The reader leaves the texture pointer null; it knows names and numbers, not loaded textures.
    EXPECT_EQ(got[i].texture, nullptr);
  }
}

}  // namespace

TEST(SpriteDefinitionReader, ReadsLinesByTokenCount) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<SpriteDef> defs;
  };
  // The count is looked at before the first word, so "ANIM ID_X 3 4 5" is a picture named ANIM
  // whose x, read from ID_X, is 0. A tab joins tokens: "ID_A\t1 2 3 4" has four and is skipped,
  // and "1\t9" reads as 1. The carriage return is removed, or the successor B would keep it in its
  // name. Of a frame count the low 16 bits stay: 70000 - 65536 = 4464, while 40000 would become
  // -25536 as a signed value and is set to 0.
  const Case cases[] = {
      {"animation of 10 tokens",
       "ANIM ID_RUN 80 6 0 64 32 32 2 ID_IDLE\n",
       {Anim(L"ID_RUN", 80, 6, 0, 64, 32, 32, 2, L"ID_IDLE")}},
      {"animation of 11 tokens ignores the rest",
       "ANIM ID_RUN 80 6 0 64 32 32 2 ID_IDLE extra\n",
       {Anim(L"ID_RUN", 80, 6, 0, 64, 32, 32, 2, L"ID_IDLE")}},
      {"animation of 9 tokens is skipped", "ANIM ID_RUN 80 6 0 64 32 32 2\n", {}},
      {"lower-case anim is skipped", "anim ID_RUN 80 6 0 64 32 32 2 ID_IDLE\n", {}},
      {"picture of 5 tokens", "ID_ICON 10 20 16 16\n", {Picture(L"ID_ICON", 10, 20, 16, 16)}},
      {"5 tokens starting with ANIM are a picture named ANIM",
       "ANIM ID_X 3 4 5\n",
       {Picture(L"ANIM", 0, 3, 4, 5)}},
      {"10 tokens not starting with ANIM are skipped", "A B 1 2 3 4 5 6 7 8\n", {}},
      {"lines of 4 and 6 tokens are skipped", "a 1 2 3\nb 1 2 3 4 5\n", {}},
      {"runs of spaces, leading and trailing spaces",
       "   ID_A  1   2 3  4   \n",
       {Picture(L"ID_A", 1, 2, 3, 4)}},
      {"a tab is not a separator", "ID_A\t1 2 3 4\n", {}},
      {"a tab inside a token", "ID_A 1\t9 2 3 4\n", {Picture(L"ID_A", 1, 2, 3, 4)}},
      {"CR LF line ends",
       "ANIM A 10 2 0 0 8 8 0 B\r\nB 1 2 3 4\r\n",
       {Anim(L"A", 10, 2, 0, 0, 8, 8, 0, L"B"), Picture(L"B", 1, 2, 3, 4)}},
      {"last line without a line feed",
       "A 1 2 3 4\nB 5 6 7 8",
       {Picture(L"A", 1, 2, 3, 4), Picture(L"B", 5, 6, 7, 8)}},
      {"blank and comment lines", "\n\r\n# comment line\nA 1 2 3 4\n", {Picture(L"A", 1, 2, 3, 4)}},
      {"integers read like atoi", "A 12px -3 +7 x\n", {Picture(L"A", 12, -3, 7, 0)}},
      {"atoi skips leading white space in a token", "A \t5 \v6 7 8\n", {Picture(L"A", 5, 6, 7, 8)}},
      {"frame count keeps its low 16 bits",
       "ANIM A 1 70000 0 0 1 1 0 A\n",
       {Anim(L"A", 1, 4464, 0, 0, 1, 1, 0, L"A")}},
      {"a frame count that would be negative is 0",
       "ANIM A 1 40000 0 0 1 1 0 A\nANIM B 1 -3 0 0 1 1 0 B\n",
       {Anim(L"A", 1, 0, 0, 0, 1, 1, 0, L"A"), Anim(L"B", 1, 0, 0, 0, 1, 1, 0, L"B")}},
      {"bytes become characters of the same value",
       "\xE9t\xE9 1 2 3 4\n",
       {Picture(L"\u00E9t\u00E9", 1, 2, 3, 4)}},
      {"definitions keep the order of the lines",
       "B 1 1 1 1\nA 2 2 2 2\n",
       {Picture(L"B", 1, 1, 1, 1), Picture(L"A", 2, 2, 2, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::LogCapture log;
    ExpectSame(Ostrel::ParseSpriteDefinitions(c.text), c.defs);
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(SpriteDefinitionReader, LoadsAFileAndGivesNothingForAMissingOne) {
  Testing::ScratchDir dir;
  // Mixes a CR LF line with a last line that has no line feed.
  dir.Write("data/sprites/S.sdt", std::string("ANIM A 10 2 0 0 8 8 0 B\r\nB 1 2 3 4"));
  Testing::LogCapture log;
  ExpectSame(Ostrel::LoadSpriteDefinitions(L"data/sprites/S.sdt"),
             {Anim(L"A", 10, 2, 0, 0, 8, 8, 0, L"B"), Picture(L"B", 1, 2, 3, 4)});
  EXPECT_TRUE(Ostrel::LoadSpriteDefinitions(L"data/sprites/none.sdt").empty());
  // A missing file gives an empty list and no message, so a caller can't tell it from a file
  // without definitions.
  EXPECT_TRUE(log.Lines().empty());
}
