#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ThreadedObject.h"
#include "engine/core/WorkerThread.h"
#include "engine/database/DatabaseRequest.h"

typedef struct st_mysql MYSQL;

namespace Ostrel {

class DatabaseResultListener;

// Keeps every call of the database client off the caller's thread: connects and queries are
// queued with a listener, and the worker thread runs them in order and reports back on itself.
// The lock guards the queue only; the worker never holds it during a network call, so Connect,
// Query and Forget return at once (Forget waits for a callback to its listener in progress).
//
// A failed connect ends the pass and keeps itself and every request behind it for the next
// wake. A connect replaces an older queued connect of the same listener.
class DatabaseManager : public ThreadedObject {
 public:
  static constexpr int kDefaultPort = 3306;
  // Connect, read and write timeouts of the connection.
  static constexpr unsigned kTimeoutSeconds = 5;

  static DatabaseManager* GetInstance();  // made on first use; starts the worker
  static void DestroyInstance();          // finishes the pass in progress, closes the connection

  ~DatabaseManager() override;

  // Queues a connect; always true.
  bool Connect(const std::string& host, const std::string& user, const std::string& password,
               const std::string& schema, DatabaseResultListener* listener, int port = kDefaultPort);
  // Queues a statement, sent as it stands; false (logged, never a callback) before the first
  // connect attempt.
  bool Query(const std::string& statement, DatabaseResultListener* listener);
  // Queues a prepared statement with one value a "?" placeholder, bound as text on the worker;
  // the cells come back as from Query. False as for Query.
  bool Query(const std::string& statement, const std::vector<std::string>& values,
             DatabaseResultListener* listener);
  // Withdraws a listener: its queued requests are dropped, a callback to it in progress is
  // waited for (unless called from that callback), and none reaches it afterwards. Never waits
  // for a network call.
  void Forget(DatabaseResultListener* listener);

  void Run() override;
  void OnStop() override {}
  bool IsAlive() override { return true; }

  // Requests waiting in the queue (not counting one running now).
  size_t GetQueueLength();

 private:
  DatabaseManager();
  DatabaseManager(const DatabaseManager&) = delete;
  DatabaseManager& operator=(const DatabaseManager&) = delete;

  bool Enqueue(DatabaseRequest request);
  // Around the callback of the request running now: false when there is no one to tell.
  bool BeginReport();
  void EndReport();
  // Run on the worker without the lock; false for a failed connect.
  bool RunConnect(const DatabaseRequest& request);
  void RunQuery(const DatabaseRequest& request);
  void RunParamQuery(const DatabaseRequest& request);
  void LogError(unsigned errorNumber, const char* message, const DatabaseRequest& request);

  MYSQL* connection_ = nullptr;         // worker only (and the destructor once the worker stopped)
  std::atomic<bool> attempted_{false};  // a connect has been queued
  std::mutex lock_;
  std::condition_variable callbackDone_;
  std::deque<DatabaseRequest> queue_;
  // The listener of the request the worker runs now, and whether it was withdrawn meanwhile.
  DatabaseResultListener* running_ = nullptr;
  bool busy_ = false;
  bool calling_ = false;  // its callback is under way
  bool runningForgotten_ = false;
  std::atomic<std::thread::id> workerId_{};
  std::unique_ptr<WorkerThread> worker_;
};

extern DatabaseManager* g_DatabaseManager;

}  // namespace Ostrel
