/*
 * Checks the high-score table end to end: rows are built as raw file bytes, written to disk,
 * loaded through the singleton and compared with what GetEntries, FindRank and Insert give. Reload
 * ties memory to disk: it destroys the instance and loads a new one, so rows seen after it come
 * from the file. The instance, the player-file failure state and g_CarriedScore outlive a test, so
 * the fixture resets them. A damaged file is expected to be kept aside and replaced by defaults,
 * while a badly encoded name costs just its row.
 */
#include "game/HighscoreTable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameGlobals.h"
#include "game/HighscoreFile.h"
#include "game/PlayerFile.h"
#include "support/ByteBuilder.h"
#include "support/LogCapture.h"
#include "tests/game/PlayerFileFixture.h"

using Testing::ByteBuilder;
using Testing::FileBytes;
using Testing::FileExists;

namespace {

constexpr const char* kTable = "data/HISCORES.BIN";
constexpr const char* kKept = "data/HISCORES.BIN.bad";

// One row is a 32-bit name length, the name bytes, the score and a reserved value. The ten-dash
// default name therefore makes 4 + 10 + 4 + 4 = 22 bytes, and ten rows make the 220 checked below.
ByteBuilder& Record(ByteBuilder& b, const std::string& name, int32_t score, int32_t reserved = 0) {
  return b.Name(name).I32(score).I32(reserved);
}

// A table file of ten rows with the scores given (names "p0", "p1", ...).
std::vector<uint8_t> TableBytes(const std::vector<int32_t>& scores) {
  ByteBuilder b;
  for (size_t i = 0; i < scores.size(); ++i) Record(b, "p" + std::to_string(i), scores[i]);
  return b.Bytes();
}

std::vector<int32_t> Scores(const std::vector<HighscoreEntry>& rows) {
  std::vector<int32_t> scores;
  for (const HighscoreEntry& row : rows) scores.push_back(row.score);
  return scores;
}

// Best first and without ties, so a score also tells which row it came from: 1000 is row 0 and 100
// is row 9.
const std::vector<int32_t> kFalling = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};

class HighscoreTableTest : public ::testing::Test {
 protected:
  // dir_ is a member, so it exists before SetUp creates the data folder. A table left in memory by
  // an earlier test would hide what the file holds.
  void SetUp() override {
    std::filesystem::create_directory("data");
    HighscoreTable::DestroyInstance();
    ForgetPlayerFileFailures();
  }
  void TearDown() override {
    HighscoreTable::DestroyInstance();
    ForgetPlayerFileFailures();
    // The FindRank overload without an argument reads this global, so a value left here would
    // reach later tests.
    g_CarriedScore = 0;
  }
  // A fresh table loaded from the file, as at the next start.
  HighscoreTable* Reload() {
    // Without the destroy, rows still in memory could pass for saved ones. Pointers from an
    // earlier GetInstance or Reload must not be used after this.
    HighscoreTable::DestroyInstance();
    HighscoreTable::GetInstance()->Load();
    return HighscoreTable::GetInstance();
  }

  Testing::ScratchDir dir_;
  Testing::LogCapture log_;
};

}  // namespace

TEST_F(HighscoreTableTest, IsEmptyUntilLoadedAndAMissingFileGivesTheDefaultTable) {
  EXPECT_TRUE(HighscoreTable::GetInstance()->GetEntries().empty());
  HighscoreTable::GetInstance()->Load();
  EXPECT_EQ(HighscoreTable::GetInstance()->GetEntries(), DefaultHighscores());
  ByteBuilder expected;
  for (int i = 0; i < 10; ++i) Record(expected, "----------", 0);
  // Loading with no file also writes the default table to disk.
  EXPECT_EQ(FileBytes(kTable), expected.Bytes());
  EXPECT_EQ(expected.Size(), 220u);
  EXPECT_TRUE(log_.Lines().empty());
}

// A second load must replace the rows, not append to them, or there would be twenty.
TEST_F(HighscoreTableTest, LoadingTwiceKeepsTenRows) {
  dir_.Write(kTable, TableBytes(kFalling));
  HighscoreTable::GetInstance()->Load();
  HighscoreTable::GetInstance()->Load();
  EXPECT_EQ(Scores(HighscoreTable::GetInstance()->GetEntries()), kFalling);
}

// The rank is the index of the first row whose score is strictly lower, or -1 if there is none. In
// kFalling, 400 passes over the equal row 6 and stops at 300, giving 7; 100 equals the last row,
// so nothing is lower and it gets -1.
TEST_F(HighscoreTableTest, FindRankGivesTheFirstRowWithALowerScore) {
  struct Case {
    const char* what;
    std::vector<int32_t> rows;  // empty: the default table
    int32_t score;
    int32_t rank;
  };
  const Case cases[] = {
      {"default table, 1", {}, 1, 0},
      {"default table, 0", {}, 0, -1},
      {"default table, negative", {}, -50, -1},
      {"above the best", kFalling, 1001, 0},
      {"a tie ranks below the row", kFalling, 400, 7},
      {"between two rows", kFalling, 450, 6},
      {"500, 400, 300 ... with 400", {500, 400, 300, 200, 100, 90, 80, 70, 60, 50}, 400, 2},
      {"just above the tenth", kFalling, 101, 9},
      {"a tie with the tenth is the eleventh score", kFalling, 100, -1},
      {"below the tenth", kFalling, 99, -1},
      {"equal rows", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 7, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have left a table on disk; it has to go for the load to fall back to the
    // defaults.
    if (c.rows.empty())
      std::filesystem::remove(kTable);
    else
      dir_.Write(kTable, TableBytes(c.rows));
    HighscoreTable* table = Reload();
    EXPECT_EQ(table->FindRank(c.score), c.rank);
    // Both overloads must agree: the one without an argument ranks the carried score.
    g_CarriedScore = c.score;
    EXPECT_EQ(table->FindRank(), c.rank);
  }
}

// Insert puts the row at the index given, moves the rows from there down by one and cuts the table
// back to ten. Inserting 750 at 3 pushes 700 to index 4 and drops 100.
TEST_F(HighscoreTableTest, InsertKeepsTenRowsAndSaves) {
  struct Case {
    int32_t index;
    int32_t score;
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {0, 5000, {5000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
      {3, 750, {1000, 900, 800, 750, 700, 600, 500, 400, 300, 200}},
      {9, 150, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 150}},
      {10, 50, kFalling},  // at the end, then dropped again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    dir_.Write(kTable, TableBytes(kFalling));
    HighscoreTable* table = Reload();
    table->Insert(c.index, "new", c.score);
    EXPECT_EQ(Scores(table->GetEntries()), c.after);
    EXPECT_EQ(Scores(Reload()->GetEntries()), c.after);  // saved
    // Index 10 is accepted but its row falls off, so there is no row to look up.
    if (c.index < 10) {
      EXPECT_EQ(Reload()->GetEntries()[c.index], (HighscoreEntry{"new", c.score, 0}));
    }
  }
  EXPECT_TRUE(log_.Lines().empty());
}

// Index 10 is the highest accepted, as an append, so 11 is the first one refused above the table.
TEST_F(HighscoreTableTest, InsertRefusesARowOutsideTheTableAndANegativeScore) {
  dir_.Write(kTable, TableBytes(kFalling));
  HighscoreTable* table = Reload();
  for (int32_t index : {-1, 11, 1 << 30}) {
    table->Insert(index, "x", 5000);
    EXPECT_TRUE(log_.Contains("High-score row " + std::to_string(index) + " is outside the table"));
  }
  // Row 0 is a valid index, so only the score can cause this refusal.
  table->Insert(0, "x", -1);
  EXPECT_TRUE(log_.Contains("no score below 0"));
  EXPECT_EQ(Scores(table->GetEntries()), kFalling);
  // A refusal must leave the file as it was, not just the rows in memory.
  EXPECT_EQ(FileBytes(kTable), TableBytes(kFalling));
}

// The limit is 64 bytes, not characters, and a cut must not split a character: 63 letters and a
// two-byte é would make 65, so the whole é goes and 63 bytes stay. 60 letters and a four-byte
// character make exactly 64 and stay whole. An invalid byte or a zero byte ends the name where it
// stands.
TEST_F(HighscoreTableTest, NamesAreKeptWholeUpToTheirLengthLimit) {
  const std::string limit(64, 'n');
  const std::string accent = "\xC3\xA9";         // é, two bytes
  const std::string han = "\xE6\xBC\xA2";        // 漢, three bytes
  const std::string emoji = "\xF0\x9F\x8E\xAE";  // U+1F3AE, four bytes
  struct Case {
    const char* what;
    std::string given;
    std::string kept;
  };
  // Two literals need care: the one with the 0xFF byte is split because c and d would be read as
  // further hex digits, and the one with a zero byte passes its length of 5 because it would
  // otherwise end after ab.
  const Case cases[] = {
      {"twelve bytes", "Twelve_Bytes", "Twelve_Bytes"},
      {"at the limit", limit, limit},
      {"one byte over", limit + "x", limit},
      {"wide characters", "Zo" + accent + han + emoji, "Zo" + accent + han + emoji},
      {"a two-byte character over the limit", std::string(63, 'a') + accent, std::string(63, 'a')},
      {"a four-byte character ending at the limit", std::string(60, 'a') + emoji,
       std::string(60, 'a') + emoji},
      {"a four-byte character across the limit", std::string(62, 'a') + emoji, std::string(62, 'a')},
      {"sixteen four-byte characters",
       [&] {
         // 17 x 4 = 68 bytes, so the last character must go, leaving 16 x 4 = 64.
         std::string s;
         for (int i = 0; i < 17; ++i) s += emoji;
         return s;
       }(),
       [&] {
         std::string s;
         for (int i = 0; i < 16; ++i) s += emoji;
         return s;
       }()},
      {"an invalid byte",
       "ab\xFF"
       "cd",
       "ab"},
      {"a zero byte", std::string("ab\0cd", 5), "ab"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(kTable);
    HighscoreTable* table = Reload();
    table->Insert(0, c.given, 10);
    EXPECT_EQ(table->GetEntries()[0].name, c.kept);
    std::vector<uint8_t> bytes = FileBytes(kTable);
    // Guards the read of bytes[0], the low byte of the little-endian length; lengths up to 64 fit
    // in it.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], c.kept.size());  // the stored length
    EXPECT_EQ(Reload()->GetEntries()[0].name, c.kept);
    // A name that Insert stored must not make the next load treat the file as damaged.
    EXPECT_FALSE(FileExists(kKept));
  }
}

// The stored length of 6 still governs how far the reader moves on: stopping at the zero byte
// would take xy as the start of the score.
TEST_F(HighscoreTableTest, ANameFromTheFileEndsAtItsFirstZeroByte) {
  ByteBuilder b;
  b.I32(6).Text(std::string("Bob\0xy", 6)).I32(900).I32(0);
  for (int i = 1; i < 10; ++i) Record(b, "p", 100);
  dir_.Write(kTable, b.Bytes());
  EXPECT_EQ(Reload()->GetEntries()[0].name, "Bob");
  EXPECT_FALSE(FileExists(kKept));
}

// A fault in the structure or in a number condemns the whole file: the defaults take its place and
// the old bytes are kept under kKept.
TEST_F(HighscoreTableTest, DamagedShortOversizedOrForeignFilesGiveAFreshTableAndAreKept) {
  // Writes the given number of good rows, then lets last add what follows them.
  auto table = [](int records, auto&& last) {
    ByteBuilder b;
    for (int i = 0; i < records; ++i) Record(b, "p", 100);
    last(b);
    return b.Bytes();
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"five records", table(5, [](ByteBuilder&) {})},
      {"nine records and a length", table(9, [](ByteBuilder& b) { b.I32(3); })},
      {"cut inside the last score", table(9, [](ByteBuilder& b) { b.Name("p").U16(1); })},
      {"a negative name length", table(3, [](ByteBuilder& b) { b.I32(-1).Fill(100, 'a'); })},
      {"a huge name length", table(0, [](ByteBuilder& b) { b.I32(0x7fffffff).Fill(8, 'a'); })},
      {"a name length past the end", table(9, [](ByteBuilder& b) { b.I32(40).Fill(20, 'a'); })},
      {"a name of 65 bytes", table(9, [](ByteBuilder& b) { Record(b, std::string(65, 'a'), 1); })},
      {"a negative score", table(9, [](ByteBuilder& b) { Record(b, "p", -5); })},
      {"a reserved value", table(9, [](ByteBuilder& b) { Record(b, "p", 5, 1); })},
      {"a byte after ten records", table(10, [](ByteBuilder& b) { b.U8(0); })},
      {"oversized", table(10, [](ByteBuilder& b) { b.Fill(1 << 20, 0); })},
      {"a profile",
       [] {
         // Read as table rows, these 396 bytes start with ten that parse, 12 + 13 + 8 x 12 = 121
         // bytes; the 275 left over give it away.
         ByteBuilder b;
         b.I32(0).I32(0).I32(0).I32(1).Fill(95 * 4, 0);
         return b.Bytes();
       }()},
      {"foreign", ByteBuilder().Text("OPAK").I32(2).Name("PD_Font").Fill(300, 7).Bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy kept by the previous case could satisfy the check on kKept.
    std::filesystem::remove(kKept);
    log_.Clear();
    dir_.Write(kTable, c.bytes);

    HighscoreTable* loaded = Reload();

    EXPECT_EQ(loaded->GetEntries(), DefaultHighscores());
    EXPECT_TRUE(log_.Contains("The high-score table data/HISCORES.BIN is damaged"));
    EXPECT_EQ(FileBytes(kKept), c.bytes);
    EXPECT_EQ(FileBytes(kTable), WriteHighscores(DefaultHighscores()));  // the fresh table, saved once
    // The replacement must itself be readable at the next start.
    EXPECT_EQ(Reload()->GetEntries(), DefaultHighscores());
  }
}

// A name that is not UTF-8 (another program's encoding) costs its row, not the table: the other
// rows keep their order and a default row fills the end.
TEST_F(HighscoreTableTest, ANameThatIsNotUtf8DropsThatRowOnly) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<int32_t> kept;  // the scores left, best first
    const char* logged;
  };
  const std::vector<std::string> good(10, "p");
  // Row numbers here count from 0, the log's record numbers from 1: a bad name at row 2 is
  // reported as record 3 and takes the score 800 with it.
  auto with = [&](std::initializer_list<std::pair<int, const char*>> bad) {
    std::vector<std::string> names = good;
    for (auto [row, name] : bad) names[row] = name;
    return names;
  };
  // In the first case 0xC3 opens a two-byte character, but the bracket after it cannot continue
  // one. The three bytes of the last case would encode a surrogate, which UTF-8 does not allow.
  const std::vector<Case> cases = {
      {"a cut character",
       with({{2, "a\xC3("}}),
       {1000, 900, 700, 600, 500, 400, 300, 200, 100, 0},
       "the name of record 3 is not UTF-8 text; that row is dropped"},
      {"Latin-1 in the first and last rows",
       with({{0, "Ren\xE9"}, {9, "\xFF\xFE"}}),
       {900, 800, 700, 600, 500, 400, 300, 200, 0, 0},
       "the names of records 1, 10 are not UTF-8 text; those rows are dropped"},
      {"a surrogate",
       with({{4, "\xED\xA0\x80"}}),
       {1000, 900, 800, 700, 500, 400, 300, 200, 100, 0},
       "the name of record 5 is not UTF-8 text; that row is dropped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    ByteBuilder b;
    for (size_t i = 0; i < c.names.size(); ++i) Record(b, c.names[i], kFalling[i]);
    dir_.Write(kTable, b.Bytes());

    std::vector<HighscoreEntry> rows = Reload()->GetEntries();
    EXPECT_EQ(Scores(rows), c.kept);
    EXPECT_EQ(rows.back(), DefaultHighscores().back());
    EXPECT_TRUE(log_.Contains(std::string("The high-score table data/HISCORES.BIN: ") + c.logged +
                              "; the other rows are kept."));
    EXPECT_FALSE(FileExists(kKept));
    EXPECT_EQ(FileBytes(kTable), b.Bytes());  // loading wrote nothing back
  }
}
