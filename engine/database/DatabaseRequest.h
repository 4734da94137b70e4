#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/KernelEvent.h"

namespace Ostrel {

class DatabaseResultListener;

// One queued job of the database manager.
//   connect: strings host, user, password, schema; ints [port]
//   query: strings [statement]
//   parameterised query: strings [statement with ? placeholders]; values, one a placeholder
struct DatabaseRequest {
  enum Type : uint32_t { kConnect = 0, kQuery = 1, kParamQuery = 2 };

  KernelEvent head;
  // The bound values of a parameterised query, as bytes (NUL bytes and all).
  std::vector<std::string> values;
  DatabaseResultListener* listener = nullptr;  // not owned; may be null
  uint64_t serial = 0;                         // its number in queueing order (set by the manager)
};

}  // namespace Ostrel
