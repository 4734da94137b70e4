/*
 * Converts the high-score table between rows in memory and the bytes of its file, without touching
 * the disk itself. ReadHighscores checks each record as it goes and refuses the whole table on a
 * structural error, while a badly encoded name costs just its row. WriteHighscores produces the
 * same layout but checks nothing, so names should first pass through FitHighscoreName. Reader and
 * name fitting share one UTF-8 check, so a fitted name is accepted when it is read back.
 */
#include "game/HighscoreFile.h"

#include "engine/resources/ByteReader.h"

namespace {

constexpr const char* kDefaultName = "----------";

// Lowest byte first: 1000 is written as E8 03 00 00.
void PutI32(std::vector<uint8_t>& out, int32_t value) {
  uint32_t raw = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(raw >> shift));
}

// The byte length of the character starting at text[at], or 0 when no valid UTF-8 character
// (shortest form, no surrogate, at most U+10FFFF) starts there.
size_t Utf8CharacterLength(const std::string& text, size_t at) {
  // Where char is signed, a byte above 0x7F would be negative and pass the ASCII test below
  // without this cast.
  unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length;
  char32_t c;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 starts with 3 and ends as 0xE9.
    c = (c << 6) | (next & 0x3F);
  }
  // Indexed by length; the first two entries are fillers. C0 80 decodes to 0, below the 0x80 a
  // two-byte form needs, and is refused.
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

// The length of the longest start of text made of whole valid characters, at most limit bytes.
size_t ValidUtf8Prefix(const std::string& text, size_t limit) {
  size_t at = 0;
  while (at < text.size()) {
    size_t length = Utf8CharacterLength(text, at);
    // With a limit of 64, a two-byte character starting at byte 63 would end at 65, so the prefix
    // stops at 63.
    if (length == 0 || at + length > limit) break;
    at += length;
  }
  return at;
}

}  // namespace

std::vector<HighscoreEntry> DefaultHighscores() {
  return std::vector<HighscoreEntry>(kHighscoreRows, HighscoreEntry{kDefaultName, 0, 0});
}

std::optional<std::vector<HighscoreEntry>> ReadHighscores(std::span<const uint8_t> bytes,
                                                          std::string& problem) {
  if (bytes.size() > kHighscoreMaxFileSize) {
    problem = "the file is larger than " + std::to_string(kHighscoreMaxFileSize) + " bytes";
    return std::nullopt;
  }
  Ostrel::ByteReader reader(bytes);
  std::vector<HighscoreEntry> rows;
  std::string dropped;
  int droppedCount = 0;
  for (int i = 0; i < kHighscoreRows; ++i) {
    std::string record = "record " + std::to_string(i + 1);
    int32_t length = 0;
    if (!reader.ReadI32(length)) {
      problem = "the file ends before " + record;
      return std::nullopt;
    }
    // Checked before the resize, so a damaged length can't ask for a huge buffer. The negative
    // test comes first because the casts would turn -1 into a very large number.
    if (length < 0 || static_cast<size_t>(length) > kHighscoreMaxNameBytes ||
        static_cast<uint64_t>(length) > reader.Remaining()) {
      problem = record + " has a name length of " + std::to_string(length);
      return std::nullopt;
    }
    HighscoreEntry entry;
    entry.name.resize(static_cast<size_t>(length));
    reader.Read(entry.name.data(), entry.name.size());
    entry.name.resize(entry.name.find('\0') == std::string::npos ? entry.name.size() : entry.name.find('\0'));
    // The result is only acted on after score and reserved are read, so that the reader stands at
    // the next record when this row is skipped.
    const bool text = ValidUtf8Prefix(entry.name, kHighscoreMaxNameBytes) == entry.name.size();
    if (!reader.ReadI32(entry.score) || !reader.ReadI32(entry.reserved)) {
      problem = "the file ends inside " + record;
      return std::nullopt;
    }
    if (entry.score < 0 || entry.reserved != 0) {
      problem = record + " has a score of " + std::to_string(entry.score) + " and a reserved value of " +
                std::to_string(entry.reserved);
      return std::nullopt;
    }
    // A name from another program's encoding costs that row, not the table.
    if (!text) {
      dropped += (dropped.empty() ? "" : ", ") + std::to_string(i + 1);
      ++droppedCount;
      continue;
    }
    rows.push_back(std::move(entry));
  }
  if (reader.Remaining() > 0) {
    problem = std::to_string(reader.Remaining()) + " bytes follow the ten records";
    return std::nullopt;
  }
  problem.clear();
  if (!dropped.empty()) {
    problem = droppedCount == 1
                  ? "the name of record " + dropped + " is not UTF-8 text; that row is dropped"
                  : "the names of records " + dropped + " are not UTF-8 text; those rows are dropped";
    // Later rows move up: if record 2 is dropped, record 3 becomes the second row and one default
    // row fills the end.
    rows.resize(kHighscoreRows, DefaultHighscores().front());
  }
  return rows;
}

std::vector<uint8_t> WriteHighscores(const std::vector<HighscoreEntry>& rows) {
  std::vector<uint8_t> out;
  for (const HighscoreEntry& row : rows) {
    PutI32(out, static_cast<int32_t>(row.name.size()));
    out.insert(out.end(), row.name.begin(), row.name.end());
    PutI32(out, row.score);
    // Writes 0 whatever the row holds, as ReadHighscores refuses any other value.
    PutI32(out, 0);
  }
  return out;
}

std::string FitHighscoreName(const std::string& name) {
  std::string text = name.substr(0, name.find('\0'));
  return text.substr(0, ValidUtf8Prefix(text, kHighscoreMaxNameBytes));
}
