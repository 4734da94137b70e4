/*
 * Reads text sources into lines and holds their key=value settings. ReadSource splits each line
 * into plain words and settings. Values stay text until a getter converts them, so a bad number is
 * reported by Num when it is asked for, not while the file is read.
 */
#include "assets/generator/Params.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Assets {

void Params::Merge(const Params& other) {
  for (const auto& [k, v] : other.values_) values_[k] = v;
}

std::string Params::Str(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

// The whole value must be a number: "12px" and an empty value throw. Only a missing key gives the
// fallback.
double Params::Num(const std::string& key, double fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  if (end == it->second.c_str() || *end != '\0')
    throw std::runtime_error("'" + key + "' is not a number: " + it->second);
  return v;
}

// Cuts towards zero: "2.9" gives 2.
int Params::Int(const std::string& key, int fallback) const { return static_cast<int>(Num(key, fallback)); }

Colour Params::Col(const std::string& key, const std::string& fallback) const {
  return Colour::Hex(Str(key, fallback));
}

std::vector<double> Params::List(const std::string& key) const {
  std::vector<double> out;
  std::stringstream in(Str(key));
  std::string piece;
  while (std::getline(in, piece, ',')) {
    // Empty pieces are dropped: "0,,7" gives 0 and 7.
    if (!piece.empty()) out.push_back(std::strtod(piece.c_str(), nullptr));
  }
  return out;
}

std::pair<double, double> Params::Pair(const std::string& key, double first, double second) const {
  const std::string text = Str(key);
  if (text.empty()) return {first, second};
  // Without a colon the whole text is the first number: "5" gives {5, second}.
  auto colon = text.find(':');
  double a = std::atof(text.substr(0, colon).c_str());
  double b = colon == std::string::npos ? second : std::atof(text.substr(colon + 1).c_str());
  return {a, b};
}

std::vector<SourceLine> ReadSource(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<SourceLine> lines;
  std::string text;
  // Counts skipped lines too, so messages can name the line as it stands in the file.
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // A comment starts at a '#' that begins a word; "colour=#ff8800" and "F#4" are values.
    auto hash = text.find('#');
    while (hash != std::string::npos && hash > 0 && text[hash - 1] != ' ' && text[hash - 1] != '\t')
      hash = text.find('#', hash + 1);
    if (hash != std::string::npos) text.erase(hash);
    std::stringstream words(text);
    SourceLine line;
    line.number = number;
    std::string word;
    while (words >> word) {
      auto eq = word.find('=');
      // Only the first '=' splits: "a=b=c" sets a to "b=c". A word that begins with '=' stays a
      // plain word.
      if (eq != std::string::npos && eq > 0) {
        line.params.Set(word.substr(0, eq), word.substr(eq + 1));
      } else {
        line.words.push_back(word);
      }
    }
    // A line with settings alone is kept, so callers must check words before taking words[0].
    if (!line.words.empty() || !line.params.All().empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace Assets
