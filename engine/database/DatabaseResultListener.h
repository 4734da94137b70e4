#pragma once

#include <string>
#include <vector>

namespace Ostrel {

// Told the outcome of a queued connect or query, on the database worker thread (never under
// the manager's lock, so a callback may queue the next request).
class DatabaseResultListener {
 public:
  virtual ~DatabaseResultListener() = default;
  virtual void OnConnectResult(bool connected) = 0;
  // The cells of every row in order, NULL cells left out; empty for a statement without rows.
  virtual void OnQueryResult(bool ok, std::vector<std::string> cells) = 0;
};

}  // namespace Ostrel
