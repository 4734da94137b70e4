#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ThreadedObject.h"
#include "engine/core/WorkerThread.h"
#include "engine/database/DatabaseRequest.h"

typedef struct st_mysql MYSQL;
typedef struct st_mysql_stmt MYSQL_STMT;

namespace Ostrel {

class DatabaseResultListener;

// Keeps every call of the database client off the caller's thread: connects and queries are
// queued with a listener, and the worker thread runs them in order and reports back on itself.
// The lock guards the queue only; the worker never holds it during a network call, so Connect,
// Query and Forget return at once (Forget waits for a callback to its listener in progress).
//
// A failed connect ends the pass and keeps itself and every request behind it for the next
// request queued (a wake left by a request that pass ran already does not count). A connect
// replaces an older queued connect of the same listener.
//
// The client library runs in its non-blocking mode, so that every request (a connect, a
// statement) ends within kDeadlineSeconds of its start however slowly the server answers, and
// shutdown gives the pass in progress at most kStopGraceMs: past either, the connection is cut
// and the request fails as on a lost connection.
class DatabaseManager : public ThreadedObject {
 public:
  static constexpr int kDefaultPort = 3306;
  static constexpr unsigned kDeadlineSeconds = 5;
  static constexpr unsigned kStopGraceMs = 1000;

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
  bool RunPrepared(MYSQL_STMT* stmt, const std::string& statement, const std::vector<std::string>& values,
                   std::vector<std::string>& cells);
  void LogError(unsigned errorNumber, const char* message, const DatabaseRequest& request);

  using Clock = std::chrono::steady_clock;
  // Runs one non-blocking call of the client library to its end: start, then continue with
  // what the waits bring, until it asks for nothing more. Both return the library's wait mask.
  void Drive(const std::function<int()>& start, const std::function<int(int)>& next, Clock::time_point end);
  // Waits for what the call asks for, in short slices; at the end (or shutdown's) the socket is
  // shut, so that the call fails at once.
  int Wait(int status, Clock::time_point end);
  // The same for a socket and a wait mask; a timeout below 0 waits for the end alone.
  int WaitOnSocket(int fd, int status, int timeoutMs, Clock::time_point end);
  // The client library's hook for the waits it makes itself: > 0 ready, 0 timed out.
  static int WaitInside(int fd, char isRead, int timeoutMs);
  Clock::time_point RequestEnd() const;
  void CloseConnection(Clock::time_point end);

  MYSQL* connection_ = nullptr;         // worker only (and the destructor once the worker stopped)
  Clock::time_point started_{};         // the running request's start (worker only)
  bool gaveUp_ = false;                 // the running request has been given up (worker only)
  std::atomic<Clock::rep> stopAt_{0};   // shutdown's end for the pass in progress; 0 before
  std::atomic<bool> attempted_{false};  // a connect has been queued
  std::mutex lock_;
  std::condition_variable callbackDone_;
  std::deque<DatabaseRequest> queue_;
  uint64_t queued_ = 0;  // requests queued so far
  // The last pass stopped at a failed connect: the next runs only once retry_ is set, by a
  // request queued since or one that pass left behind unrun.
  bool held_ = false;
  bool retry_ = false;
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
