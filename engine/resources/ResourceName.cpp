/*
 * Screens a resource name before use.
 */
#include "engine/resources/ResourceName.h"

#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {

bool IsSafeResourceName(const std::wstring& name) {
  // The length 3 keeps the NUL in the set; a plain literal would end before it.
  bool safe = name.find_first_of(std::wstring(L"/\\\0", 3)) == std::wstring::npos &&
              name.find(L"..") == std::wstring::npos;
  if (!safe) Log(1, "Refused resource name '%s'.", ToNarrow(name).c_str());
  return safe;
}

}  // namespace Ostrel
