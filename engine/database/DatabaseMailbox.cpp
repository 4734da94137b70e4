/*
 * Carries database results from the worker thread to the thread that drains them. Callbacks go
 * through Store, which stamps the current generation under the lock, and Drain hands over the
 * results that match it. Reset and the destructor withdraw the mailbox from the manager before
 * they touch anything else.
 */
#include "engine/database/DatabaseMailbox.h"

#include "engine/database/DatabaseManager.h"

namespace Ostrel {

DatabaseMailbox::~DatabaseMailbox() {
  if (g_DatabaseManager) g_DatabaseManager->Forget(this);
}

void DatabaseMailbox::OnConnectResult(bool connected) { Store({Result::kConnect, connected, {}, 0}); }

void DatabaseMailbox::OnQueryResult(bool ok, std::vector<std::string> cells) {
  Store({Result::kQuery, ok, std::move(cells), 0});
}

void DatabaseMailbox::Store(Result result) {
  std::lock_guard<std::mutex> lock(lock_);
  result.generation = generation_;
  results_.push_back(std::move(result));
}

std::vector<DatabaseMailbox::Result> DatabaseMailbox::Drain() {
  std::lock_guard<std::mutex> lock(lock_);
  std::vector<Result> current;
  for (Result& result : results_)
    if (result.generation == generation_) current.push_back(std::move(result));
  results_.clear();
  return current;
}

void DatabaseMailbox::Reset() {
  // Withdrawn first, so that nothing of the old generation can be stored after the bump.
  if (g_DatabaseManager) g_DatabaseManager->Forget(this);
  // Taken only after Forget has returned: Forget may wait for a callback that needs this same lock
  // in Store, so holding it earlier could deadlock.
  std::lock_guard<std::mutex> lock(lock_);
  ++generation_;
  results_.clear();
}

uint64_t DatabaseMailbox::GetGeneration() const {
  std::lock_guard<std::mutex> lock(lock_);
  return generation_;
}

bool DatabaseMailbox::IsEmpty() const {
  std::lock_guard<std::mutex> lock(lock_);
  return results_.empty();
}

}  // namespace Ostrel
