#pragma once

#include <string>

namespace Ostrel {

// Resource names become file names under data/. A name holding '/', '\', ".." or a NUL could
// reach files elsewhere: it is refused with a log line.
bool IsSafeResourceName(const std::wstring& name);

}  // namespace Ostrel
