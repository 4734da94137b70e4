/*
 * Reads settings files into one map of strings, where a later value replaces an earlier one. Load
 * empties the map, then reads the default file and the user's file through LoadFile, LoadText and
 * Apply. The lock covers one map access at a time, not a whole Load, so let Load finish before
 * other threads rely on the values.
 */
#include "engine/settings/Settings.h"

#include <ini.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/util/Log.h"
#include "platform/Shell.h"

namespace Ostrel {

namespace {

// Also removes the "\r" that getline leaves on lines ending in "\r\n", since files are opened as
// binary.
std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// What the reader made of one key line.
struct LineResult {
  int calls = 0;
  std::string name;
  std::string value;
};

// Counts its calls so that LoadText can tell a line that gave no pair. Returning 1 tells the
// parser that the pair was accepted.
int OnPair(void* user, const char*, const char* name, const char* value) {
  auto* result = static_cast<LineResult*>(user);
  ++result->calls;
  result->name = name ? name : "";
  result->value = value ? value : "";
  return 1;
}

}  // namespace

void Settings::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  values_.clear();
}

void Settings::Load(const std::string& dataDir) {
  Clear();
  const std::string defaults = (dataDir.empty() ? std::string(".") : dataDir) + "/settings.cfg";
  if (!LoadFile(defaults)) Log(1, "Settings: no default settings file %s", defaults.c_str());
  const std::string user = UserFilePath();
  if (!user.empty() && !LoadFile(user)) Log(0, "Settings: no user settings file %s", user.c_str());
}

bool Settings::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file sets the fail bit on text, but str() still gives "", so it loads as no settings.
  text << in.rdbuf();
  LoadText(text.str(), path);
  return true;
}

// Lines are taken one at a time, so that every malformed one is reported with its number and
// a value never runs on into the next line; the reader splits each key line.
void Settings::LoadText(const std::string& text, const std::string& origin) {
  // Starts empty for each text, so a section of the default file does not carry over into the
  // user's file.
  std::string section;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // A UTF-8 byte order mark would otherwise become part of the first key or hide a "[" or a
    // comment sign.
    if (number == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      if (close == std::string::npos) {
        Log(1, "Settings: %s line %d is malformed (a section without \"]\"), skipped", origin.c_str(),
            number);
        continue;
      }
      // Text after the bracket is ignored: "[ db ] x" has its "]" at 5, so the four characters "
      // db " are cut out and trimmed to "db". "[]" returns to keys without a section.
      section = Trim(line.substr(1, close - 1));
      continue;
    }
    LineResult result;
    const int error = ini_parse_string(line.c_str(), OnPair, &result);
    if (error != 0 || result.calls != 1 || result.name.empty()) {
      Log(1, "Settings: %s line %d is malformed (not \"key = value\"), skipped", origin.c_str(), number);
      continue;
    }
    Apply(origin, number, section, result.name, result.value);
  }
}

// A refused address leaves the map alone, so a bad value in the user's file keeps the default one
// in force.
bool Settings::Apply(const std::string& origin, int line, const std::string& section, const std::string& key,
                     const std::string& value) {
  const std::string name = section.empty() ? key : section + "." + key;
  if (IsAddressKey(name) && !Platform::IsWebAddress(value)) {
    Log(1, "Settings: %s line %d: %s is not an http or https address, refused", origin.c_str(), line,
        name.c_str());
    return false;
  }
  std::lock_guard<std::mutex> guard(lock_);
  values_[name] = value;
  return true;
}

// A key set to an empty value gives "", not the fallback.
std::string Settings::Get(const std::string& key, const std::string& fallback) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool Settings::Has(const std::string& key) const {
  std::lock_guard<std::mutex> guard(lock_);
  return values_.count(key) != 0;
}

// Has and Get lock separately; if the key vanishes between them, the empty text still leads to the
// fallback.
int Settings::GetInt(const std::string& key, int fallback) const {
  if (!Has(key)) return fallback;
  const std::string text = Get(key);
  // strtol sets errno only on failure, so an old ERANGE must be cleared first.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // "3306x" stops at the "x" and is refused. "3000000000" fits a 64-bit long but exceeds INT_MAX,
  // so it is refused too.
  if (text.empty() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    if (IsSecretKey(key))
      Log(1, "Settings: %s is not a whole number, %d used", key.c_str(), fallback);
    else
      Log(1, "Settings: %s \"%s\" is not a whole number, %d used", key.c_str(), text.c_str(), fallback);
    return fallback;
  }
  return static_cast<int>(value);
}

std::string Settings::GetRegistrationUrl() const {
  std::string base = Get(kUrlScoreService);
  if (base.empty()) return "";
  // With or without the final slash the result is the same: "/api" and "/api/" both end as
  // "/api/reg.php".
  if (base.back() != '/') base += '/';
  return base + "reg.php";
}

// A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME.
std::string Settings::UserFilePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/plonkety-dobs/settings.cfg";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config/plonkety-dobs/settings.cfg";
  return "";
}

bool Settings::IsSecretKey(const std::string& key) { return key.find("password") != std::string::npos; }

// Looks only at the part after the last dot, so "web.url_x" counts as an address and
// "web.my_url_x" does not.
bool Settings::IsAddressKey(const std::string& key) {
  const size_t dot = key.rfind('.');
  const std::string leaf = dot == std::string::npos ? key : key.substr(dot + 1);
  return leaf.compare(0, 4, "url_") == 0;
}

}  // namespace Ostrel
