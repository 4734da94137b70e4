#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assets/generator/Colour.h"

namespace Assets {

// key=value settings of one source line; later values replace earlier ones.
class Params {
 public:
  void Set(const std::string& key, const std::string& value) { values_[key] = value; }
  void Merge(const Params& other);  // other's values win
  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  std::string Str(const std::string& key, const std::string& fallback = "") const;
  double Num(const std::string& key, double fallback = 0) const;
  int Int(const std::string& key, int fallback = 0) const;
  Colour Col(const std::string& key, const std::string& fallback = "#ffffff") const;
  // A comma list of numbers, e.g. "0,4,7".
  std::vector<double> List(const std::string& key) const;
  // A pair of numbers "A:B", e.g. vib=5:0.1; a part that is not given takes its fallback.
  std::pair<double, double> Pair(const std::string& key, double first, double second) const;
  const std::map<std::string, std::string>& All() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

// One meaningful line of a text source: its words, with key=value words collected apart.
struct SourceLine {
  int number = 0;
  std::vector<std::string> words;  // the words that are not key=value
  Params params;
};

// Reads a text source: a word starting with '#' begins a comment, blank lines are skipped, words are split at
// spaces and tabs. Throws std::runtime_error when the file cannot be read.
std::vector<SourceLine> ReadSource(const std::string& path);

}  // namespace Assets
