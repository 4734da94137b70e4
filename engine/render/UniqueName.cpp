#include "engine/render/UniqueName.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace Ostrel {

std::string MakeUniqueName(const char* prefix, const void* object) {
  // The whole address: eight digits would cut a 64-bit one, and two live objects could then
  // share a name.
  constexpr int kDigits = static_cast<int>(sizeof(uintptr_t) * 2);
  char name[128];
  std::snprintf(name, sizeof name, "%s%0*" PRIXPTR, prefix ? prefix : "", kDigits,
                reinterpret_cast<uintptr_t>(object));
  return name;
}

}  // namespace Ostrel
