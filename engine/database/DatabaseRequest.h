#pragma once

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
};

}  // namespace Ostrel
