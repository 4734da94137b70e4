/*
 * Checks that the text and the binary form of a level turn into the same LevelData. Both parsers
 * are run on bytes in memory and ReadLevelData on real files, where text comes before binary and
 * defaults come last. Two kinds of bad input are kept apart: a value out of range is logged and
 * left out while reading goes on, but a binary file with a broken structure is refused whole and
 * leaves the result untouched. Log lines are captured to check the file and position they name.
 */
#include "game/LevelReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ByteBuilder.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Testing::ByteBuilder;
using Testing::LogCapture;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The file name turns up in the log messages, which the tests below look for.
LevelData Text(const std::string& text) { return ParseLevelText(Bytes(text), "t.lvl"); }

// What a level holds when nothing valid was given: no records, empty names, spawn cell (5, 1) and
// time 120.
void ExpectDefaults(const LevelData& data) {
  EXPECT_TRUE(data.blocks.empty());
  EXPECT_TRUE(data.weights.empty());
  EXPECT_TRUE(data.parallax.empty());
  EXPECT_EQ(data.background, L"");
  EXPECT_EQ(data.texture, L"");
  EXPECT_EQ(data.spawnColumn, 5);
  EXPECT_EQ(data.spawnRow, 1);
  EXPECT_EQ(data.time, 120);
}

// BinaryLevel below holds the same values apart from the texture, so change both together with
// ExpectEditorLevel.
const char* kEditorLevel =
    "BLOCK 0 0 ID_LVL_WALL\n"
    "BLOCK 19 14 ID_LVL_GOAL_LEFT\n"
    "WEIGHT STANDARD 8\n"
    "WEIGHT RED 50\n"
    "PARALLAX PD_OP_C_BK_PARALLAX_L1 up 14\n"
    "PARALLAX PD_OP_C_BK_PARALLAX_L2 right 7\n"
    "BACKGROUND PD_OP_C_BK\n"
    "SPAWN 3 2\n"
    "TIME 90\n"
    "TEXTURE PD_LEVEL_OTHER\n";

void ExpectEditorLevel(const LevelData& data) {
  // ASSERT leaves only this helper, before it would index a missing record; the calling test goes
  // on.
  ASSERT_EQ(data.blocks.size(), 2u);
  EXPECT_EQ(data.blocks[0].column, 0);
  EXPECT_EQ(data.blocks[0].row, 0);
  EXPECT_EQ(data.blocks[0].sprite, L"ID_LVL_WALL");
  EXPECT_EQ(data.blocks[1].column, 19);
  EXPECT_EQ(data.blocks[1].row, 14);
  EXPECT_EQ(data.blocks[1].sprite, L"ID_LVL_GOAL_LEFT");
  ASSERT_EQ(data.weights.size(), 2u);
  EXPECT_EQ(data.weights[0].name, L"STANDARD");
  EXPECT_EQ(data.weights[0].weight, 8);
  EXPECT_EQ(data.weights[1].name, L"RED");
  EXPECT_EQ(data.weights[1].weight, 50);
  ASSERT_EQ(data.parallax.size(), 2u);
  EXPECT_EQ(data.parallax[0].sprite, L"PD_OP_C_BK_PARALLAX_L1");
  EXPECT_EQ(data.parallax[0].direction, L"up");
  EXPECT_EQ(data.parallax[0].speed, 14.0f);
  EXPECT_EQ(data.parallax[1].direction, L"right");
  EXPECT_EQ(data.parallax[1].speed, 7.0f);
  EXPECT_EQ(data.background, L"PD_OP_C_BK");
  EXPECT_EQ(data.spawnColumn, 3);
  EXPECT_EQ(data.spawnRow, 2);
  EXPECT_EQ(data.time, 90);
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// Windows line ends must not leave a carriage return in the last token, or names such as
// ID_LVL_WALL would no longer match.
TEST(LevelTextTest, ReadsEveryKeywordWithLfAndCrLf) {
  for (const std::string& text : {std::string(kEditorLevel), WithCrLf(kEditorLevel)}) {
    LogCapture log;
    LevelData data = Text(text);
    ExpectEditorLevel(data);
    EXPECT_EQ(data.texture, L"PD_LEVEL_OTHER");
    EXPECT_TRUE(log.Lines().empty());
  }
  // The last line may lack its line end.
  EXPECT_EQ(Text("TIME 33").time, 33);
  EXPECT_EQ(Text("TIME 34\r").time, 34);
}

// A line is split at spaces only. When a tab follows BLOCK, the first token includes the tab and
// the 4, so no keyword matches and the line is ignored. Numbers are read from the front of a
// token: 12abc gives 12, and abc gives 0.
TEST(LevelTextTest, TokensAndIgnoredLines) {
  struct Case {
    const char* text;
    size_t blocks;
    const wchar_t* firstSprite;
    int firstColumn;
  };
  const Case cases[] = {
      {"BLOCK 1 2\n", 0, nullptr, 0},                     // too few tokens
      {"block 1 2 ID_X\n", 0, nullptr, 0},                // keywords are case-sensitive
      {"  BLOCK   4  2   ID_X  EXTRA\n", 1, L"ID_X", 4},  // runs of spaces; a fifth token is dropped
      {"BLOCK\t4 2 ID_X\n", 0, nullptr, 0},               // a tab is an ordinary character
      {"BLOCK 4 2 ID_X\tY\n", 1, L"ID_X\tY", 4},
      {"BLOCKS 1 2 ID_X\n\n\nNOTHING here\n", 0, nullptr, 0},
      {"BLOCK 12abc 2 ID_X\n", 1, L"ID_X", 12},  // a leading integer
      {"BLOCK abc 2 ID_X\n", 1, L"ID_X", 0},     // no integer reads as 0
      {"BLOCK +7 2 ID_X\n", 1, L"ID_X", 7},
      {"BLOCK \xE9t\xE9 2 ID_\xE9\n", 1, L"ID_\u00e9", 0},  // bytes widen one to one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LevelData data = Text(c.text);
    ASSERT_EQ(data.blocks.size(), c.blocks);
    // Cases without a block have a null firstSprite, which must not be compared.
    if (c.blocks) {
      EXPECT_EQ(data.blocks[0].sprite, c.firstSprite);
      EXPECT_EQ(data.blocks[0].column, c.firstColumn);
      EXPECT_EQ(data.blocks[0].row, 2);
    }
  }
}

// Single values are overwritten by later lines, while records are appended. The two RED weights
// therefore stay as 10 and then 15, and a PARALLAX speed of 7.9 is cut to 7 before it becomes a
// float.
TEST(LevelTextTest, LastSpawnTimeTextureAndBackgroundWinWeightsAreAllKept) {
  LevelData data = Text(
      "SPAWN 1 1\nSPAWN 7 9\nTIME 10\nTIME 20\nTEXTURE A\nTEXTURE B\nBACKGROUND C\nBACKGROUND D\n"
      "WEIGHT RED 10\nWEIGHT RED 15\nPARALLAX P up 7.9\n");
  EXPECT_EQ(data.spawnColumn, 7);
  EXPECT_EQ(data.spawnRow, 9);
  EXPECT_EQ(data.time, 20);
  EXPECT_EQ(data.texture, L"B");
  EXPECT_EQ(data.background, L"D");
  ASSERT_EQ(data.weights.size(), 2u);
  EXPECT_EQ(data.weights[1].weight, 15);
  ASSERT_EQ(data.parallax.size(), 1u);
  EXPECT_EQ(data.parallax[0].speed, 7.0f);  // read as an integer
  ExpectDefaults(Text(""));
  ExpectDefaults(Text("\n\r\n"));
}

// Each refused value: the line is left out, the value before it stays, and one log line names
// the file and the line.
TEST(LevelTextTest, RefusedValuesAreLoggedWithFileAndLine) {
  struct Case {
    const char* line;
    const char* logged;
  };
  // Numbers pass two checks. One beyond 32 bits is refused with its text quoted, so 4294967296
  // cannot wrap to a valid weight of 0; one that fits is then held against its range. TIME abc
  // reads as 0 and so fails the range, not the parsing. A SPAWN with one negative part is refused
  // even if the other part is valid.
  const Case cases[] = {
      {"TIME 0", "TIME 0 is outside 1 to 3600"},
      {"TIME -5", "TIME -5 is outside 1 to 3600"},
      {"TIME abc", "TIME 0 is outside 1 to 3600"},
      {"TIME 3601", "TIME 3601 is outside 1 to 3600"},
      {"TIME 99999999999", "TIME '99999999999' does not fit in 32 bits"},
      {"TIME 2147483648", "TIME '2147483648' does not fit in 32 bits"},
      {"SPAWN 20 1", "SPAWN cell (20, 1) is outside the 20 x 15 field"},
      {"SPAWN 0 15", "SPAWN cell (0, 15) is outside the 20 x 15 field"},
      {"SPAWN -1 3", "SPAWN cell (-1, 3) is outside the 20 x 15 field"},
      {"SPAWN 3 -1", "SPAWN cell (3, -1) is outside the 20 x 15 field"},
      {"SPAWN -1 0", "SPAWN cell (-1, 0) is outside the 20 x 15 field"},
      {"SPAWN -2 -2", "SPAWN cell (-2, -2) is outside the 20 x 15 field"},
      {"SPAWN -1 -2", "SPAWN cell (-1, -2) is outside the 20 x 15 field"},
      {"SPAWN 1 -2147483649", "SPAWN row '-2147483649' does not fit in 32 bits"},
      {"BLOCK 20 0 ID_X", "BLOCK cell (20, 0) is outside the 20 x 15 field"},
      {"BLOCK 0 -1 ID_X", "BLOCK cell (0, -1) is outside the 20 x 15 field"},
      {"BLOCK 99999999999999999999 0 ID_X", "BLOCK column '99999999999999999999' does not fit in 32 bits"},
      {"BLOCK 1 1 ../ID_X", "BLOCK sprite name '../ID_X' is no valid name"},
      {"WEIGHT RED 101", "WEIGHT 101 is outside 0 to 100"},
      {"WEIGHT RED -1", "WEIGHT -1 is outside 0 to 100"},
      {"WEIGHT RED 4294967296", "WEIGHT '4294967296' does not fit in 32 bits"},
      {"PARALLAX ../../etc/x up 3", "PARALLAX sprite '../../etc/x' is no valid name"},
      {"PARALLAX P up 9999999999", "PARALLAX speed '9999999999' does not fit in 32 bits"},
      {"BACKGROUND a/b", "BACKGROUND 'a/b' is no valid name"},
      {"TEXTURE ..", "TEXTURE '..' is no valid name"},
      {"TEXTURE a\\b", "TEXTURE 'a\\b' is no valid name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    LevelData data = Text(std::string("TIME 77\nSPAWN 2 3\n") + c.line + "\r\n");
    EXPECT_EQ(data.time, 77);
    EXPECT_EQ(data.spawnColumn, 2);
    EXPECT_EQ(data.spawnRow, 3);
    EXPECT_TRUE(data.blocks.empty());
    EXPECT_TRUE(data.weights.empty());
    EXPECT_TRUE(data.parallax.empty());
    EXPECT_EQ(data.texture, L"");
    EXPECT_EQ(data.background, L"");
    EXPECT_TRUE(
        log.Contains(Testing::ErrorLine(std::string("Level file t.lvl, line 3: ") + c.logged + "; refused.")))
        << (log.Lines().empty() ? "" : log.Lines().back());
  }
}

// The outermost values are still accepted: cells count from 0, so the last one of the 20 x 15
// field is (19, 14). The lowest 32-bit speed is a power of two, so a float holds it exactly.
TEST(LevelTextTest, EdgesOfTheAcceptedRanges) {
  LevelData data = Text(
      "TIME 1\nSPAWN 19 14\nBLOCK 0 0 A\nBLOCK 19 14 B\nWEIGHT RED 0\nWEIGHT BLUE 100\n"
      "PARALLAX P left -2147483648\n");
  EXPECT_EQ(data.time, 1);
  EXPECT_EQ(data.spawnColumn, 19);
  EXPECT_EQ(data.spawnRow, 14);
  EXPECT_EQ(data.blocks.size(), 2u);
  EXPECT_EQ(data.weights.size(), 2u);
  ASSERT_EQ(data.parallax.size(), 1u);
  EXPECT_EQ(data.parallax[0].speed, -2147483648.0f);
  EXPECT_EQ(Text("TIME 3600").time, 3600);
  EXPECT_EQ(Text("SPAWN 0 0").spawnRow, 0);
}

// -1 -1 names no cell: the level start then finds one. It replaces an earlier SPAWN like any.
TEST(LevelTextTest, SpawnMinusOneMinusOneIsKept) {
  LogCapture log;
  LevelData data = Text("SPAWN 4 4\nSPAWN -1 -1\n");
  EXPECT_EQ(data.spawnColumn, -1);
  EXPECT_EQ(data.spawnRow, -1);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST(LevelTextTest, ALineOverTheLimitIsDroppedWholeAndReadingGoesOn) {
  LogCapture log;
  // The line comes to 10 + 260 + 7 = 277 characters. It goes as a whole, tail included, and the
  // TIME 6 after it must still be read.
  std::string longName(260, 'A');
  LevelData data = Text("TIME 5\nBLOCK 1 1 " + longName + " TIME 9\nTIME 6\n");
  EXPECT_TRUE(data.blocks.empty());
  EXPECT_EQ(data.time, 6);
  EXPECT_TRUE(log.Contains("Level file t.lvl, line 2: a line longer than 254 characters; refused."));
  // The part before the name has 10 characters, so 10 + 244 reaches the limit without passing it.
  std::string fits = "BLOCK 1 1 " + std::string(244, 'B');  // exactly 254
  EXPECT_EQ(Text(fits).blocks.size(), 1u);
}

namespace {

// Layout in order: the mark, then blocks, weights and parallax layers, each group led by its
// count, then the background name, spawn column, spawn row and time. Nothing but the order tells
// the fields apart, so a wrong count or length shifts all that follows.
ByteBuilder BinaryLevel() {
  ByteBuilder b;
  b.Text("OPAK").I32(2);
  b.I32(0).I32(0).Name("ID_LVL_WALL");
  b.I32(19).I32(14).Name("ID_LVL_GOAL_LEFT");
  b.I32(2).Name("STANDARD").I32(8).Name("RED").I32(50);
  b.I32(2)
      .Name("PD_OP_C_BK_PARALLAX_L1")
      .Name("up")
      .I32(14)
      .Name("PD_OP_C_BK_PARALLAX_L2")
      .Name("right")
      .I32(7);
  b.Name("PD_OP_C_BK");
  b.I32(3).I32(2).I32(90);
  return b;
}

bool Binary(const std::vector<uint8_t>& bytes, LevelData& out) {
  return ParseLevelBinary(bytes, "t.OPAK", out);
}

}  // namespace

TEST(LevelBinaryTest, ReadsAWellFormedFile) {
  LevelData data;
  ASSERT_TRUE(Binary(BinaryLevel().Bytes(), data));
  ExpectEditorLevel(data);
  EXPECT_EQ(data.texture, L"");  // the binary form has no texture field
}

// With no records to read, the next field starts right after the count. Spawn column 4 and time 60
// arrive intact only if -3 and INT32_MIN take no more than their own four bytes.
TEST(LevelBinaryTest, CountsOfZeroOrLessMeanNoRecords) {
  ByteBuilder b;
  b.Text("OPAK").I32(0).I32(-3).I32(INT32_MIN).Name("").I32(4).I32(5).I32(60);
  LevelData data;
  ASSERT_TRUE(Binary(b.Bytes(), data));
  EXPECT_TRUE(data.blocks.empty());
  EXPECT_TRUE(data.weights.empty());
  EXPECT_EQ(data.background, L"");
  EXPECT_EQ(data.spawnColumn, 4);
  EXPECT_EQ(data.time, 60);
}

// A half-negative pair such as (-1, 2) is refused as a pair, so both parts keep the default (5,
// 1).
TEST(LevelBinaryTest, SpawnMinusOneMinusOneIsKeptAndOtherNegativesRefused) {
  struct Case {
    int32_t column, row, wantColumn, wantRow;
  };
  const Case cases[] = {{-1, -1, -1, -1}, {-1, 2, 5, 1}, {2, -1, 5, 1}, {-2, -2, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " " + std::to_string(c.row));
    ByteBuilder b;
    b.Text("OPAK").I32(0).I32(0).I32(0).Name("").I32(c.column).I32(c.row).I32(60);
    LogCapture log;
    LevelData data;
    ASSERT_TRUE(Binary(b.Bytes(), data));
    EXPECT_EQ(data.spawnColumn, c.wantColumn);
    EXPECT_EQ(data.spawnRow, c.wantRow);
    // wantColumn is -1 just in the accepted case, so a refusal must be logged in the other three.
    EXPECT_EQ(log.Contains("SPAWN cell"), c.wantColumn != -1);
  }
}

// Cuts the file at each length from 0 to one byte short. No such prefix may pass as a shorter
// level, even one that ends between two fields.
TEST(LevelBinaryTest, EveryTruncationIsRefusedWhole) {
  const std::vector<uint8_t> whole = BinaryLevel().Bytes();
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    LogCapture log;
    LevelData data;
    // Unlike the default 120, so a parser that wrote to or reset the result before failing would
    // show.
    data.time = 42;
    EXPECT_FALSE(Binary(std::vector<uint8_t>(whole.begin(), whole.begin() + size), data));
    EXPECT_EQ(data.time, 42);  // untouched
    EXPECT_TRUE(data.blocks.empty());
    // Below four bytes the mark itself is incomplete; from 4 on it is there, and a later field is
    // the one cut off.
    if (size < 4)
      EXPECT_TRUE(log.Contains("Level file t.OPAK is no level (no OPAK mark)."));
    else
      EXPECT_TRUE(log.Contains("truncated or damaged record; level refused."));
  }
}

// Counts and lengths must be backed by bytes: one name claims 1000 with 4 left, and 64 zero bytes
// hold at most eight weight records of 8 bytes, not 0x10000000.
TEST(LevelBinaryTest, LengthsAndCountsBeyondTheFileAreRefused) {
  struct Case {
    const char* what;
    ByteBuilder bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"huge count", ByteBuilder().Text("OPAK").I32(INT32_MAX).I32(0).I32(0).Name("x")});
  cases.push_back({"negative length", ByteBuilder().Text("OPAK").I32(1).I32(0).I32(0).I32(-1).Text("ID_X")});
  cases.push_back(
      {"length past the end", ByteBuilder().Text("OPAK").I32(1).I32(0).I32(0).I32(1000).Text("ID_X")});
  cases.push_back({"huge weight count", ByteBuilder().Text("OPAK").I32(0).I32(0x10000000).Fill(64, 0)});
  // The fields after the mark are all valid, so the mark alone causes this refusal.
  cases.push_back(
      {"bad mark", ByteBuilder().Text("OPAQ").I32(0).I32(0).I32(0).Name("").I32(1).I32(1).I32(1)});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelData data;
    EXPECT_FALSE(Binary(c.bytes.Bytes(), data));
    EXPECT_TRUE(data.blocks.empty());
  }
}

// The structure is intact here, so parsing succeeds although the values are refused. A refused
// record must still be read to its end, or the next field would start in the wrong place.
TEST(LevelBinaryTest, OutOfRangeValuesAreLeftOutLikeInTheText) {
  ByteBuilder b;
  b.Text("OPAK").I32(2);
  // 4 bytes for the mark, 4 for the count, 8 for the cell and 4 + 4 for the name end this record
  // at byte 24, the position the log gives.
  b.I32(20).I32(0).Name("ID_X");  // outside
  b.I32(1).I32(1).Name("ID/X");   // bad name
  b.I32(1).Name("RED").I32(500);
  b.I32(1).Name("..").Name("up").I32(1);
  b.Name("a\\b");
  b.I32(0).I32(15).I32(0);
  LogCapture log;
  LevelData data;
  ASSERT_TRUE(Binary(b.Bytes(), data));
  ExpectDefaults(data);
  EXPECT_TRUE(
      log.Contains("Level file t.OPAK, byte 24: BLOCK cell (20, 0) is outside the 20 x 15 field; refused."));
  EXPECT_TRUE(log.Contains("BLOCK sprite name 'ID/X' is no valid name"));
  EXPECT_TRUE(log.Contains("WEIGHT 500 is outside 0 to 100"));
  EXPECT_TRUE(log.Contains("PARALLAX sprite '..' is no valid name"));
  EXPECT_TRUE(log.Contains("BACKGROUND 'a\\b' is no valid name"));
  EXPECT_TRUE(log.Contains("SPAWN cell (0, 15) is outside the 20 x 15 field"));
  EXPECT_TRUE(log.Contains("TIME 0 is outside 1 to 3600"));
}

// The steps build on each other: files for level01 are added so that the new one should take over
// from the source used before.
TEST(ReadLevelDataTest, TextFirstThenBinaryThenDefaults) {
  Testing::ScratchDir dir;
  LogCapture log;
  ExpectDefaults(ReadLevelData(L"level01"));  // neither file

  dir.Write("data/level01.OPAK", BinaryLevel().Bytes());
  LevelData binary = ReadLevelData(L"level01");
  ExpectEditorLevel(binary);
  EXPECT_EQ(binary.texture, L"");

  // The binary file is still there with the same values, so only the texture tells that the text
  // was read.
  dir.Write("data/levels/level01.lvl", std::string(kEditorLevel));
  LevelData text = ReadLevelData(L"level01");
  ExpectEditorLevel(text);
  EXPECT_EQ(text.texture, L"PD_LEVEL_OTHER");

  dir.Write("data/levels/level01.lvl", std::string(""));  // an empty text file still wins
  ExpectDefaults(ReadLevelData(L"level01"));

  // level02 has no text file, so the binary one is tried, and its bad mark leaves the defaults.
  dir.Write("data/level02.OPAK", std::string("OPAX"));
  ExpectDefaults(ReadLevelData(L"level02"));
  EXPECT_TRUE(log.Contains("Level file data/level02.OPAK is no level (no OPAK mark)."));

  dir.Write("data/levels/level03.lvl", std::string("TIME 0\n"));
  // Only the log matters here: it has to name the path of the file, not just the level.
  ReadLevelData(L"level03");
  EXPECT_TRUE(
      log.Contains("Level file data/levels/level03.lvl, line 1: TIME 0 is outside 1 to 3600; refused."));

  log.Clear();
  // The name leads to the level01.lvl written above, but that file is empty by now and would give
  // the defaults too. The log line is what shows that the name was refused.
  ExpectDefaults(ReadLevelData(L"../levels/level01"));
  EXPECT_TRUE(log.Contains("Refused resource name '../levels/level01'."));
}
