/*
 * Turns a level file, text or binary, into a LevelData that starts from the defaults and takes on
 * the file's values record by record. ReadLevelData picks the file and hands its bytes to one of
 * two parsers: the text one cuts them into lines for ReadTextLine, the binary one walks them with
 * a BinaryCursor in a fixed order. Both use a Checker, which logs a refusal at the position last
 * given to SetLine, so that has to be set before a record is checked. A refused value costs its
 * own record, a broken binary structure the whole level.
 */
#include "game/LevelReader.h"

#include <cstring>
#include <optional>
#include <string>

#include "engine/resources/FileAccess.h"
#include "engine/resources/ResourceName.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"
#include "game/BlockGrid.h"

namespace {

// Level files come from outside (shared, hand-edited): every value that reaches the game is
// checked here, and what is refused is named with its file and line.

// A leading decimal integer with an optional sign; 0 when the token does not start with one,
// nothing when it does not fit in 32 bits.
std::optional<int32_t> ParseInt(const std::wstring& token) {
  // Characters after the digits are ignored: "-12abc" gives -12, and a lone "-" gives 0.
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == L'+' || token[i] == L'-')) {
    negative = token[i] == L'-';
    ++i;
  }
  int64_t value = 0;
  for (; i < token.size() && token[i] >= L'0' && token[i] <= L'9'; ++i) {
    value = value * 10 + (token[i] - L'0');
    // Testing inside the loop keeps value at 2^31 or less before the next digit, so a very long
    // number cannot overflow 64 bits. Exactly 2^31 must pass here because the sign is applied
    // later: "-2147483648" is valid, while "2147483648" is stopped by the range test after the
    // loop.
    if (value > int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string Narrow(const std::wstring& text) {
  // Printable ASCII as it is, anything else as '?', so a log line stays one readable line.
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  return out;
}

// Holds the rules both parsers share. A check returns true for a good value and otherwise logs one
// line and returns false, so callers chain checks and stop at the first refusal.
class Checker {
 public:
  // The file name is copied, but unit is kept as a bare pointer and must outlive the checker; both
  // parsers pass a string literal.
  Checker(const std::string& file, const char* unit) : file_(file), unit_(unit) {}

  void SetLine(size_t line) { line_ = line; }

  // One log line for one refused value: file, line (or byte offset), what and why.
  void Refuse(const std::string& reason) const {
    Ostrel::Log(1, "Level file %s, %s %zu: %s; refused.", file_.c_str(), unit_, line_, reason.c_str());
  }

  // Writes out only on success, so the caller's value survives a refusal. The quoted token is cut
  // to 32 characters to keep the log line short.
  bool Int(const std::wstring& token, const char* what, int32_t& out) const {
    std::optional<int32_t> value = ParseInt(token);
    if (!value) {
      Refuse(std::string(what) + " '" + Narrow(token.substr(0, 32)) + "' does not fit in 32 bits");
      return false;
    }
    out = *value;
    return true;
  }

  bool Range(int32_t value, int32_t low, int32_t high, const char* what) const {
    if (value >= low && value <= high) return true;
    Refuse(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to " +
           std::to_string(high));
    return false;
  }

  // Names become resource names (file names under data/) or are compared with them.
  bool Name(const std::wstring& name, const char* what) const {
    // An empty name is refused too, so a caller that allows one must test for it first, as the
    // binary background does.
    if (!name.empty() && name.size() <= static_cast<size_t>(kLevelMaxNameLength) &&
        Ostrel::IsSafeResourceName(name))
      return true;
    Refuse(std::string(what) + " '" + Narrow(name.substr(0, 64)) + "' is no valid name");
    return false;
  }

  bool Cell(int32_t column, int32_t row, const char* what) const {
    if (IsInGrid(column, row)) return true;
    Refuse(std::string(what) + " (" + std::to_string(column) + ", " + std::to_string(row) +
           ") is outside the 20 x 15 field");
    return false;
  }

  // A cell of the field, or (-1, -1): the player then starts in the first free cell of row 1.
  bool Spawn(int32_t column, int32_t row) const {
    // Both values have to be -1: (-1, 3) goes on to Cell and is refused like other cells outside
    // the field.
    if (column == kLevelFreeSpawn && row == kLevelFreeSpawn) return true;
    return Cell(column, row, "SPAWN cell");
  }

 private:
  std::string file_;
  const char* unit_;
  size_t line_ = 0;
};

// Reads one line by its first word. Extra tokens are ignored, and a line with an unknown keyword
// or too few tokens changes nothing and logs nothing. BLOCK, WEIGHT and PARALLAX lines add to
// their lists, duplicates included; for the other keywords the last accepted line wins.
void ReadTextLine(const std::wstring& line, const Checker& check, LevelData& data) {
  std::vector<std::wstring> tokens = Ostrel::Split(line, L" ");
  if (tokens.empty()) return;
  const std::wstring& keyword = tokens[0];
  if (keyword == L"BLOCK" && tokens.size() >= 4) {
    // Built in a local and appended after the last check, so a refused line leaves no half-filled
    // entry.
    LevelBlock block;
    if (!check.Int(tokens[1], "BLOCK column", block.column) || !check.Int(tokens[2], "BLOCK row", block.row))
      return;
    if (!check.Cell(block.column, block.row, "BLOCK cell") || !check.Name(tokens[3], "BLOCK sprite name"))
      return;
    block.sprite = tokens[3];
    data.blocks.push_back(std::move(block));
  } else if (keyword == L"WEIGHT" && tokens.size() >= 3) {
    LevelWeight weight;
    if (!check.Int(tokens[2], "WEIGHT", weight.weight)) return;
    if (!check.Range(weight.weight, kLevelMinWeight, kLevelMaxWeight, "WEIGHT")) return;
    weight.name = tokens[1];
    data.weights.push_back(std::move(weight));
  } else if (keyword == L"PARALLAX" && tokens.size() >= 4) {
    int32_t speed = 0;
    if (!check.Int(tokens[3], "PARALLAX speed", speed)) return;
    if (!check.Name(tokens[1], "PARALLAX sprite")) return;
    data.parallax.push_back({tokens[1], tokens[2], static_cast<float>(speed)});
  } else if (keyword == L"BACKGROUND" && tokens.size() >= 2) {
    if (check.Name(tokens[1], "BACKGROUND")) data.background = tokens[1];
  } else if (keyword == L"SPAWN" && tokens.size() >= 3) {
    // Column and row are stored together or not at all; a bad SPAWN line leaves the previous cell
    // in force.
    int32_t column = 0;
    int32_t row = 0;
    if (!check.Int(tokens[1], "SPAWN column", column) || !check.Int(tokens[2], "SPAWN row", row)) return;
    if (!check.Spawn(column, row)) return;
    data.spawnColumn = column;
    data.spawnRow = row;
  } else if (keyword == L"TIME" && tokens.size() >= 2) {
    int32_t time = 0;
    if (!check.Int(tokens[1], "TIME", time)) return;
    if (!check.Range(time, kLevelMinTime, kLevelMaxTime, "TIME")) return;
    data.time = time;
  } else if (keyword == L"TEXTURE" && tokens.size() >= 2) {
    if (check.Name(tokens[1], "TEXTURE")) data.texture = tokens[1];
  }
}

// Reads the binary form with every count and length checked against what is left.
class BinaryCursor {
 public:
  // Keeps a reference, not a copy: the bytes must outlive the cursor.
  BinaryCursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  size_t Offset() const { return offset_; }
  // Cannot wrap below zero, because Int and String move offset_ only after checking that enough
  // bytes are left.
  size_t Left() const { return bytes_.size() - offset_; }

  bool Int(int32_t& out) {
    if (Left() < 4) return false;
    // The bytes are joined lowest first, whatever the machine's byte order, and memcpy keeps the
    // bit pattern: FF FF FF FF becomes -1, the value a free spawn needs.
    uint32_t value =
        static_cast<uint32_t>(bytes_[offset_]) | static_cast<uint32_t>(bytes_[offset_ + 1]) << 8 |
        static_cast<uint32_t>(bytes_[offset_ + 2]) << 16 | static_cast<uint32_t>(bytes_[offset_ + 3]) << 24;
    offset_ += 4;
    std::memcpy(&out, &value, sizeof out);
    return true;
  }

  // A length-prefixed UTF-8 string; false for a negative length or one past the end.
  bool String(std::wstring& out) {
    int32_t length = 0;
    // Int has already moved past the prefix, so Left counts only what follows it. The sign is
    // tested before the cast, since a negative length would turn into a huge size_t.
    if (!Int(length) || length < 0 || static_cast<size_t>(length) > Left()) return false;
    std::string text(reinterpret_cast<const char*>(bytes_.data() + offset_), static_cast<size_t>(length));
    offset_ += static_cast<size_t>(length);
    out = Ostrel::ToWide(text);
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t offset_ = 0;
};

// False means the structure is broken and the caller drops everything read; a value that is merely
// refused is left out and reading goes on. The order is fixed: blocks, weights, parallax layers,
// background, spawn column and row, time.
bool ReadBinaryRecords(BinaryCursor& in, Checker& check, LevelData& data) {
  // The smallest record of each kind, to refuse a count that the file cannot hold.
  constexpr size_t kMinBlock = 12;
  // An empty name's length prefix and the weight make 8 bytes; for a layer, two prefixes and the
  // speed make 12.
  constexpr size_t kMinWeight = 8;
  constexpr size_t kMinParallax = 12;

  int32_t count = 0;
  if (!in.Int(count)) return false;
  // Twelve bytes are column, row and an empty name's prefix. With 30 bytes left at most 2 blocks
  // fit, so a count of 3 fails here before one is read. A negative count skips this test and the
  // loop, giving an empty list.
  if (count > 0 && static_cast<size_t>(count) > in.Left() / kMinBlock) return false;
  for (int32_t i = 0; i < count; ++i) {
    LevelBlock block;
    // The whole record is read before its values are checked, so a refused one still leaves the
    // cursor at the start of the next.
    if (!in.Int(block.column) || !in.Int(block.row) || !in.String(block.sprite)) return false;
    check.SetLine(in.Offset());
    if (check.Cell(block.column, block.row, "BLOCK cell") && check.Name(block.sprite, "BLOCK sprite name"))
      data.blocks.push_back(std::move(block));
  }

  if (!in.Int(count)) return false;
  if (count > 0 && static_cast<size_t>(count) > in.Left() / kMinWeight) return false;
  for (int32_t i = 0; i < count; ++i) {
    LevelWeight weight;
    if (!in.String(weight.name) || !in.Int(weight.weight)) return false;
    check.SetLine(in.Offset());
    if (check.Range(weight.weight, kLevelMinWeight, kLevelMaxWeight, "WEIGHT"))
      data.weights.push_back(std::move(weight));
  }

  if (!in.Int(count)) return false;
  if (count > 0 && static_cast<size_t>(count) > in.Left() / kMinParallax) return false;
  for (int32_t i = 0; i < count; ++i) {
    LevelParallax layer;
    int32_t speed = 0;
    if (!in.String(layer.sprite) || !in.String(layer.direction) || !in.Int(speed)) return false;
    check.SetLine(in.Offset());
    layer.speed = static_cast<float>(speed);
    if (check.Name(layer.sprite, "PARALLAX sprite")) data.parallax.push_back(std::move(layer));
  }

  std::wstring background;
  if (!in.String(background)) return false;
  check.SetLine(in.Offset());
  // Empty means no backdrop and is passed over without a log line; Name would refuse it.
  if (!background.empty() && check.Name(background, "BACKGROUND")) data.background = background;

  int32_t column = 0;
  int32_t row = 0;
  int32_t time = 0;
  if (!in.Int(column) || !in.Int(row) || !in.Int(time)) return false;
  check.SetLine(in.Offset());
  // Spawn and time are judged apart: a refused cell keeps the default spawn while a good time is
  // still taken.
  if (check.Spawn(column, row)) {
    data.spawnColumn = column;
    data.spawnRow = row;
  }
  if (check.Range(time, kLevelMinTime, kLevelMaxTime, "TIME")) data.time = time;
  return true;
}

}  // namespace

LevelData ParseLevelText(const std::vector<uint8_t>& bytes, const std::string& file) {
  LevelData data;
  Checker check(file, "line");
  size_t start = 0;
  size_t lineNumber = 0;
  // For "A\r\nB" the first line has end 2 and stop 1; the second starts at 3 and ends at 4,
  // needing no final newline. Blank lines are counted too, so logged numbers match the file.
  while (start < bytes.size()) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    size_t stop = end;
    if (stop > start && bytes[stop - 1] == '\r') --stop;  // CR LF reads as LF
    ++lineNumber;
    check.SetLine(lineNumber);
    // The limit holds for the whole line without its line ending; reading continues with the next
    // line.
    if (stop - start > static_cast<size_t>(kLevelMaxNameLength)) {
      check.Refuse("a line longer than " + std::to_string(kLevelMaxNameLength) + " characters");
    } else {
      // Each byte is one character of that code.
      std::wstring line;
      line.reserve(stop - start);
      for (size_t i = start; i < stop; ++i) line.push_back(static_cast<wchar_t>(bytes[i]));
      ReadTextLine(line, check, data);
    }
    start = end + 1;
  }
  return data;
}

bool ParseLevelBinary(const std::vector<uint8_t>& bytes, const std::string& file, LevelData& out) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OPAK", 4) != 0) {
    Ostrel::Log(1, "Level file %s is no level (no OPAK mark).", file.c_str());
    return false;
  }
  // Filled apart from out, so a failure part way leaves out as it was.
  LevelData data;
  BinaryCursor in(bytes);
  int32_t magic = 0;
  // Steps over the four mark bytes just compared; the value itself is not used.
  in.Int(magic);
  // Log lines name the byte offset at the end of the record they refuse.
  Checker check(file, "byte");
  if (!ReadBinaryRecords(in, check, data)) {
    Ostrel::Log(1, "Level file %s, byte %zu: truncated or damaged record; level refused.", file.c_str(),
                in.Offset());
    return false;
  }
  out = std::move(data);
  return true;
}

LevelData ReadLevelData(const std::wstring& name) {
  // Tested before the name becomes part of a path: one that fails gives the defaults and no file
  // is opened.
  if (!Ostrel::IsSafeResourceName(name)) return LevelData{};
  std::wstring textPath = L"data/levels/" + name + L".lvl";
  // Once text bytes are read the binary form is not tried, even if no line of the text was usable.
  if (std::optional<std::vector<uint8_t>> text = Ostrel::ReadFileBytes(textPath))
    return ParseLevelText(*text, Ostrel::ToNarrow(textPath));
  std::wstring binaryPath = L"data/" + name + L".OPAK";
  LevelData data;
  // The result can be ignored, since on failure data still holds the defaults.
  if (std::optional<std::vector<uint8_t>> binary = Ostrel::ReadFileBytes(binaryPath))
    ParseLevelBinary(*binary, Ostrel::ToNarrow(binaryPath), data);
  return data;
}
