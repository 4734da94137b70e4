#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/database/DatabaseResultListener.h"

namespace Ostrel {

// A screen's listener that keeps each result under a lock, stamped with the generation it
// arrived in, for the screen to drain on the main thread (in Update). Leave calls Reset: the
// mailbox is withdrawn from the database manager (no callback of an older request arrives
// after it returns), the generation moves on and whatever was stored is dropped.
class DatabaseMailbox : public DatabaseResultListener {
 public:
  struct Result {
    enum Kind { kConnect, kQuery };
    Kind kind = kConnect;
    bool ok = false;
    std::vector<std::string> cells;
    uint64_t generation = 0;
  };

  DatabaseMailbox() = default;
  ~DatabaseMailbox() override;  // withdraws itself from the manager
  DatabaseMailbox(const DatabaseMailbox&) = delete;
  DatabaseMailbox& operator=(const DatabaseMailbox&) = delete;

  void OnConnectResult(bool connected) override;
  void OnQueryResult(bool ok, std::vector<std::string> cells) override;

  // The results of the current generation, oldest first; the mailbox is empty afterwards.
  std::vector<Result> Drain();
  // Forgets this listener at the manager, then starts the next generation and drops the rest.
  void Reset();
  uint64_t GetGeneration() const;
  bool IsEmpty() const;

 private:
  void Store(Result result);

  mutable std::mutex lock_;
  std::vector<Result> results_;
  uint64_t generation_ = 0;
};

}  // namespace Ostrel
