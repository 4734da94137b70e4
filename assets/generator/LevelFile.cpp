/*
 * Parses level text into the parts the thumbnails draw, and checks that a level source keeps to
 * the line rules. Both walk the text line by line by position, and accept a last line without a
 * line end. Parsing is lenient and skips what it does not know, while the check throws with the
 * path and line number.
 */
#include "assets/generator/LevelFile.h"

#include <climits>
#include <stdexcept>

namespace Assets {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    // Two spaces in a row make end equal to at, which adds no word.
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// A leading decimal integer with an optional sign; 0 when the word does not start with one.
// Clamped to the int range.
int LeadingInt(const std::string& word) {
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  long long v = 0;
  for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
    v = v * 10 + (word[i] - '0');
    // Holding the value one past INT_MAX stops long digit runs from overflowing, and still lets
    // -2147483648 come out exactly.
    if (v > INT_MAX) v = static_cast<long long>(INT_MAX) + 1;
  }
  v = negative ? -v : v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

LevelFile LevelFile::Parse(const std::string& text) {
  LevelFile level;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> w = Words(text.substr(at, end - at));
    at = end + 1;
    if (w.empty()) continue;
    const std::string& key = w[0];
    // A keyword with too few words matches no branch, so its line is skipped. When BACKGROUND or
    // TEXTURE is repeated, the last one counts.
    if (key == "BLOCK" && w.size() >= 4) {
      level.blocks.push_back({LeadingInt(w[1]), LeadingInt(w[2]), w[3]});
    } else if (key == "PARALLAX" && w.size() >= 4) {
      level.parallax.push_back({w[1], w[2], LeadingInt(w[3])});
    } else if (key == "BACKGROUND" && w.size() >= 2) {
      level.background = w[1];
    } else if (key == "TEXTURE" && w.size() >= 2) {
      level.texture = w[1];
    }
  }
  return level;
}

void CheckLevelSource(const std::string& path, const std::string& text) {
  size_t at = 0;
  for (int line = 1; at < text.size(); ++line) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // With no carriage return left, find gives npos, which is not below end; one in a later line
    // is reported when that line is reached.
    if (text.find('\r', at) < end)
      throw std::runtime_error(path + ":" + std::to_string(line) +
                               ": carriage return; level files use LF line ends");
    // The line end is not counted: 254 characters pass, 255 throw.
    if (end - at > 254)
      throw std::runtime_error(path + ":" + std::to_string(line) + ": longer than 254 characters");
    at = end + 1;
  }
}

}  // namespace Assets
