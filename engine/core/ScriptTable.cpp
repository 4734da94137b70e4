/*
 * Looks up script values by a linear search over the entries, falling back to the caller's default
 * when the key is absent.
 */
#include "engine/core/ScriptTable.h"

namespace Ostrel {

const ScriptProperty* ScriptTable::Find(const std::string& key) const {
  for (const ScriptProperty& property : *this)
    if (property.key == key) return &property;
  return nullptr;
}

double ScriptTable::GetNumber(const std::string& key, double fallback) const {
  const ScriptProperty* property = Find(key);
  // The fallback covers a missing key only; an entry of another type gives its untouched number,
  // 0.0.
  return property ? property->number : fallback;
}

bool ScriptTable::GetBool(const std::string& key, bool fallback) const {
  const ScriptProperty* property = Find(key);
  return property ? property->boolean : fallback;
}

std::string ScriptTable::GetString(const std::string& key, const std::string& fallback) const {
  const ScriptProperty* property = Find(key);
  return property ? property->text : fallback;
}

}  // namespace Ostrel
