#pragma once

#include <string>
#include <vector>

#include "engine/core/ScriptProperty.h"

namespace Ostrel {

// The expected keys of a Lua table before ScriptManager::ReadTable; afterwards only the keys the
// table set with an acceptable value, in their order, with the values filled.
class ScriptTable : public std::vector<ScriptProperty> {
 public:
  using std::vector<ScriptProperty>::vector;

  // The value of the first entry with exactly this key, whatever its type; else the default.
  double GetNumber(const std::string& key, double fallback) const;
  bool GetBool(const std::string& key, bool fallback) const;
  std::string GetString(const std::string& key, const std::string& fallback) const;

 private:
  const ScriptProperty* Find(const std::string& key) const;
};

}  // namespace Ostrel
