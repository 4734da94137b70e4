/*
 * Turns the text of a sprite-definition file into SpriteDef values, in file order. Loading reads
 * the whole file into memory and passes its bytes to the parser, which cuts them into lines,
 * widens each line and keeps those that fit one of two token layouts. A line that fits neither is
 * dropped without a message, and numbers out of range are clamped rather than refused.
 */
#include "engine/resources/SpriteDefinitionReader.h"

#include <climits>
#include <cstdint>

#include "engine/resources/FileAccess.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {
namespace {

// Like atoi: leading white space, an optional sign, decimal digits up to the first other character.
int32_t ParseInteger(const std::wstring& token) {
  size_t at = 0;
  while (at < token.size() && (token[at] == L' ' || (token[at] >= L'\t' && token[at] <= L'\r'))) ++at;
  bool negative = false;
  if (at < token.size() && (token[at] == L'+' || token[at] == L'-')) negative = token[at++] == L'-';
  int64_t value = 0;
  for (; at < token.size() && token[at] >= L'0' && token[at] <= L'9'; ++at) {
    value = value * 10 + (token[at] - L'0');
    // Clamping after each digit keeps long input from overflowing the 64-bit value. The limit is
    // one above INT_MAX so that "-2147483648" stays exact; without the sign it is cut to
    // 2147483647 below.
    if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int32_t>(value);
}

bool ParseLine(const std::wstring& line, SpriteDef& def) {
  std::vector<std::wstring> tokens = Split(line, L" ");
  if (tokens.size() >= 10 && tokens[0] == L"ANIM") {
    def.name = tokens[1];
    def.delay = ParseInteger(tokens[2]);
    def.frameCount = ToFrameCount(ParseInteger(tokens[3]));
    def.x = ParseInteger(tokens[4]);
    def.y = ParseInteger(tokens[5]);
    def.width = ParseInteger(tokens[6]);
    def.height = ParseInteger(tokens[7]);
    def.spacing = ParseInteger(tokens[8]);
    def.next = tokens[9];
    return true;
  }
  if (tokens.size() == 5) {
    def.name = tokens[0];
    def.x = ParseInteger(tokens[1]);
    def.y = ParseInteger(tokens[2]);
    def.width = ParseInteger(tokens[3]);
    def.height = ParseInteger(tokens[4]);
    def.frameCount = 1;
    def.delay = 1;
    return true;
  }
  return false;
}

}  // namespace

int16_t ToFrameCount(int32_t value) {
  // 70000 keeps 4464 (70000 - 65536); 40000 has bit 15 set, turns negative as int16_t and gives 0.
  auto count = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
  return count < 0 ? int16_t{0} : count;
}

std::vector<SpriteDef> ParseSpriteDefinitions(std::string_view text) {
  std::vector<SpriteDef> defs;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::wstring line;
    line.reserve(raw.size());
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9 instead of sign-extending
    // it.
    for (char c : raw) line.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    SpriteDef def;
    if (ParseLine(line, def)) defs.push_back(std::move(def));
    // After a last line without a newline this passes text.size(), which ends the loop.
    start = end + 1;
  }
  return defs;
}

std::vector<SpriteDef> LoadSpriteDefinitions(const std::wstring& path) {
  std::optional<std::vector<uint8_t>> file = ReadFileBytes(path);
  if (!file) return {};
  return ParseSpriteDefinitions(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
}

}  // namespace Ostrel
