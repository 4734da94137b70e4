#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

// One value of a Lua table as ScriptManager::ReadTable reads it: the key and its expected type,
// then the value of that type.
struct ScriptProperty {
  enum Type : int32_t { kNumber = 0, kString = 1, kBoolean = 2 };

  ScriptProperty(int32_t type, const std::string& key) : key(key), type(type) {}

  std::string key;
  int32_t type;
  double number = 0.0;
  std::string text;  // UTF-8, as Lua holds it
  bool boolean = false;
};

}  // namespace Ostrel
