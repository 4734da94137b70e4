/*
 * Runs MySQL connects and statements on one worker thread and reports each outcome to a listener
 * there. Callers put requests in the queue under the lock and wake the worker; Run takes them off
 * in order, executes each without the lock and brackets its callback with BeginReport and
 * EndReport. Forget relies on that bracket to silence a running request or wait out its callback.
 * Statements are refused until the worker has begun a first connect, so Connect has to come first.
 */
#include "engine/database/DatabaseManager.h"

#include <mysql.h>

#include <algorithm>
#include <cstring>

#include "engine/database/DatabaseResultListener.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {

DatabaseManager* g_DatabaseManager = nullptr;

namespace {

std::mutex g_InstanceLock;
std::once_flag g_LibraryInit;

constexpr unsigned long kCellBuffer = 256;

// The server's message, unless it may quote what must stay out of the log: the account, the
// schema, the host, a statement or a bound value. Such messages put them in quotes; any quote,
// or any of the given texts, withholds the message.
std::string LoggableMessage(const char* message, const std::vector<std::string>& secrets) {
  const std::string text = message ? message : "";
  if (text.find_first_of("'`\"") != std::string::npos) return "(message withheld)";
  // The length test matters: find locates an empty text in any message, so a blank password would
  // otherwise withhold them all.
  for (const std::string& secret : secrets)
    if (secret.size() >= 3 && text.find(secret) != std::string::npos) return "(message withheld)";
  return text;
}

std::vector<std::string> Secrets(const DatabaseRequest& request) {
  std::vector<std::string> secrets;
  for (const std::wstring& text : request.head.strings) secrets.push_back(ToNarrow(text));
  secrets.insert(secrets.end(), request.values.begin(), request.values.end());
  return secrets;
}

}  // namespace

DatabaseManager* DatabaseManager::GetInstance() {
  std::lock_guard<std::mutex> lock(g_InstanceLock);
  if (!g_DatabaseManager) g_DatabaseManager = new DatabaseManager();
  return g_DatabaseManager;
}

void DatabaseManager::DestroyInstance() {
  DatabaseManager* manager = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_InstanceLock);
    // The pointer stays set until the destructor has stopped the worker, so a callback of the last
    // pass that calls GetInstance gets this manager and not a new one.
    manager = g_DatabaseManager;
  }
  // Not under the instance lock: a callback of the last pass may still ask for the instance.
  delete manager;
}

DatabaseManager::DatabaseManager() {
  // The client library's global set-up is not thread-safe; it runs once, here.
  std::call_once(g_LibraryInit, [] { mysql_library_init(0, nullptr, nullptr); });
  // The client library wants set-up and tear-down on each thread that uses it, so both hooks run
  // on the worker. The id is stored before the first pass, which lets Forget recognise a call from
  // inside a callback.
  worker_ = std::make_unique<WorkerThread>(
      [this] {
        mysql_thread_init();
        workerId_ = std::this_thread::get_id();
      },
      [] { mysql_thread_end(); });
  worker_->Start();
}

DatabaseManager::~DatabaseManager() {
  if (worker_) worker_->Stop();  // the pass in progress is finished first
  worker_.reset();
  {
    std::lock_guard<std::mutex> lock(g_InstanceLock);
    if (g_DatabaseManager == this) g_DatabaseManager = nullptr;
  }
  // The worker has been joined by now; closing the connection any earlier could pull it from under
  // a running request.
  if (connection_) mysql_close(connection_);
  connection_ = nullptr;
  std::lock_guard<std::mutex> lock(lock_);
  queue_.clear();
}

bool DatabaseManager::Connect(const std::string& host, const std::string& user, const std::string& password,
                              const std::string& schema, DatabaseResultListener* listener, int port) {
  DatabaseRequest request;
  request.head.type = DatabaseRequest::kConnect;
  request.head.strings = {ToWide(host), ToWide(user), ToWide(password), ToWide(schema)};
  request.head.ints = {port};
  request.listener = listener;
  std::lock_guard<std::mutex> lock(lock_);
  // A newer connect of the same listener takes the place of its older one.
  auto older = std::find_if(queue_.begin(), queue_.end(), [&](const DatabaseRequest& queued) {
    return queued.head.type == DatabaseRequest::kConnect && queued.listener == listener;
  });
  // The replacement keeps the older one's place: with a connect and a query waiting, a second
  // connect of that listener leaves the new connect first and the query behind it.
  if (older != queue_.end())
    *older = std::move(request);
  else
    queue_.push_back(std::move(request));
  worker_->Wake(this);
  return true;
}

bool DatabaseManager::Query(const std::string& statement, DatabaseResultListener* listener) {
  DatabaseRequest request;
  request.head.type = DatabaseRequest::kQuery;
  request.head.strings = {ToWide(statement)};
  request.listener = listener;
  return Enqueue(std::move(request));
}

bool DatabaseManager::Query(const std::string& statement, const std::vector<std::string>& values,
                            DatabaseResultListener* listener) {
  DatabaseRequest request;
  request.head.type = DatabaseRequest::kParamQuery;
  request.head.strings = {ToWide(statement)};
  request.values = values;
  request.listener = listener;
  return Enqueue(std::move(request));
}

bool DatabaseManager::Enqueue(DatabaseRequest request) {
  std::lock_guard<std::mutex> lock(lock_);
  // The worker sets attempted_ when it begins a connect, before OnConnectResult is called, so a
  // query queued from that callback is accepted whether or not the connect succeeded.
  if (!attempted_) {
    Log(1, "Database manager is not yet connected.");
    return false;
  }
  queue_.push_back(std::move(request));
  worker_->Wake(this);
  return true;
}

void DatabaseManager::Forget(DatabaseResultListener* listener) {
  std::unique_lock<std::mutex> lock(lock_);
  std::erase_if(queue_, [&](const DatabaseRequest& queued) { return queued.listener == listener; });
  // busy_ is tested too because running_ is null both when the worker is idle and while it runs a
  // request without a listener.
  if (!busy_ || running_ != listener) return;
  // The request running now keeps its network call but tells no one; a callback already under
  // way is waited for, unless this is that callback.
  runningForgotten_ = true;
  // Waiting here on the worker would deadlock, as EndReport can only run after this callback has
  // returned.
  if (std::this_thread::get_id() == workerId_.load()) return;
  // BeginReport reads runningForgotten_ under the same lock, so a callback not yet begun is now
  // suppressed and only one already begun is waited for. The test of running_ ends the wait if the
  // worker has moved on to another listener's request before this thread wakes.
  callbackDone_.wait(lock, [&] { return !calling_ || running_ != listener; });
}

size_t DatabaseManager::GetQueueLength() {
  std::lock_guard<std::mutex> lock(lock_);
  return queue_.size();
}

// Decides and marks the callback in one locked step: a Forget before it suppresses the callback, a
// Forget after it sees calling_ and waits. A null listener gives false as well. After true,
// EndReport must follow the callback to release a waiting Forget.
bool DatabaseManager::BeginReport() {
  std::lock_guard<std::mutex> lock(lock_);
  calling_ = running_ && !runningForgotten_;
  return calling_;
}

void DatabaseManager::EndReport() {
  std::lock_guard<std::mutex> lock(lock_);
  calling_ = false;
  callbackDone_.notify_all();
}

// Requests are taken off the queue one at a time and run without the lock; requests queued
// meanwhile (by a callback too) run in the same pass.
void DatabaseManager::Run() {
  // With a failing connect C and a query Q queued, C reports false, goes back to the front and the
  // pass ends, leaving C, Q. The next wake tries C again, and once it succeeds Q runs in the same
  // pass.
  for (;;) {
    DatabaseRequest request;
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (queue_.empty()) return;
      // Taking the request off and marking it as running happen under one lock, so Forget finds it
      // either in the queue or in running_.
      request = std::move(queue_.front());
      queue_.pop_front();
      running_ = request.listener;
      runningForgotten_ = false;
      busy_ = true;
    }
    bool failedConnect = false;
    switch (request.head.type) {
      case DatabaseRequest::kConnect:
        failedConnect = !RunConnect(request);
        break;
      case DatabaseRequest::kQuery:
        RunQuery(request);
        break;
      case DatabaseRequest::kParamQuery:
        RunParamQuery(request);
        break;
      default:
        break;
    }
    std::lock_guard<std::mutex> lock(lock_);
    // Read before the flags are cleared: a connect forgotten while it ran must not be queued
    // again, since its listener may be gone by now.
    const bool forgotten = runningForgotten_;
    busy_ = false;
    calling_ = false;
    running_ = nullptr;
    runningForgotten_ = false;
    callbackDone_.notify_all();
    if (!failedConnect) continue;
    // The failed connect waits at the front for the next wake, unless its listener was
    // withdrawn or has queued a newer connect meanwhile.
    if (!forgotten) {
      auto newer = std::find_if(queue_.begin(), queue_.end(), [&](const DatabaseRequest& queued) {
        return queued.head.type == DatabaseRequest::kConnect && queued.listener == request.listener;
      });
      if (newer == queue_.end()) {
        queue_.push_front(std::move(request));
      } else {
        // With Q1 and then a newer connect C2 waiting, the queue becomes C2, Q1: the failed
        // request is dropped and its replacement runs before the queries ahead of it.
        DatabaseRequest moved = std::move(*newer);
        queue_.erase(newer);
        queue_.push_front(std::move(moved));
      }
    }
    // Ending the pass instead of looping keeps an unreachable server from being retried without
    // pause; the retry comes with the next wake from Connect or Enqueue.
    return;
  }
}

void DatabaseManager::LogError(unsigned errorNumber, const char* message, const DatabaseRequest& request) {
  Log(1, "MySQL: %u: %s", errorNumber, LoggableMessage(message, Secrets(request)).c_str());
}

bool DatabaseManager::RunConnect(const DatabaseRequest& request) {
  const auto& strings = request.head.strings;
  auto text = [&](size_t i) { return i < strings.size() ? ToNarrow(strings[i]) : std::string(); };
  const std::string host = text(0), user = text(1), password = text(2), schema = text(3);
  const int port = request.head.ints.empty() ? kDefaultPort : request.head.ints[0];

  // A reconnect closes the connection it replaces.
  if (connection_) mysql_close(connection_);
  connection_ = mysql_init(nullptr);
  attempted_ = true;
  bool connected = false;
  if (!connection_) {
    Log(1, "MySQL: %u: %s", 0u, "out of memory");
  } else {
    const unsigned timeout = kTimeoutSeconds;
    // These options have to be set between mysql_init and mysql_real_connect to apply to this
    // connection. The timeouts also limit how long DestroyInstance can be held up, as it waits for
    // the pass in progress.
    mysql_options(connection_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(connection_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(connection_, MYSQL_OPT_READ_TIMEOUT, &timeout);
    mysql_options(connection_, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
    // TLS whenever the server offers it; a server without it is still reached.
    mysql_ssl_set(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
    const my_bool verify = 0;
    mysql_options(connection_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    connected = mysql_real_connect(connection_, host.c_str(), user.c_str(), password.c_str(), schema.c_str(),
                                   static_cast<unsigned>(port), nullptr, 0) != nullptr;
    if (!connected) LogError(mysql_errno(connection_), mysql_error(connection_), request);
  }
  if (BeginReport()) {
    request.listener->OnConnectResult(connected);
    EndReport();
  }
  return connected;
}

void DatabaseManager::RunQuery(const DatabaseRequest& request) {
  const std::string statement = request.head.strings.empty() ? "" : ToNarrow(request.head.strings[0]);
  std::vector<std::string> cells;
  bool ok = connection_ && mysql_query(connection_, statement.c_str()) == 0;
  if (ok) {
    // Fetches all rows at once, since the connection takes no further command while rows are
    // unread. Null means either a statement without rows or a failed read; the field count below
    // tells them apart.
    if (MYSQL_RES* result = mysql_store_result(connection_)) {
      const unsigned columns = mysql_num_fields(result);
      // Rows are flattened into one list without row marks: the rows (1, NULL) and (2, x) arrive
      // as 1, 2, x.
      while (MYSQL_ROW row = mysql_fetch_row(result))
        for (unsigned i = 0; i < columns; ++i)
          if (row[i]) cells.emplace_back(row[i]);  // up to its first zero byte
      mysql_free_result(result);
    } else if (mysql_field_count(connection_) != 0) {
      ok = false;  // rows were due but could not be read
    }
  }
  if (!ok) {
    if (connection_)
      LogError(mysql_errno(connection_), mysql_error(connection_), request);
    else
      Log(1, "MySQL: %u: %s", 0u, "no connection");
    cells.clear();
  }
  if (BeginReport()) {
    request.listener->OnQueryResult(ok, std::move(cells));
    EndReport();
  }
}

namespace {

// Runs a prepared statement with its values bound as text; the cells (exact bytes) of every row.
bool RunPrepared(MYSQL_STMT* stmt, const std::string& statement, const std::vector<std::string>& values,
                 std::vector<std::string>& cells) {
  if (mysql_stmt_prepare(stmt, statement.data(), statement.size()) != 0) return false;
  // mysql_stmt_bind_param reads one bind for each placeholder, so a shorter params array would be
  // overrun. This return leaves the statement's error number at 0, which RunParamQuery logs as a
  // mismatch.
  if (mysql_stmt_param_count(stmt) != values.size()) return false;
  std::vector<MYSQL_BIND> params(values.size());
  // The binds point into lengths and values, so neither may be resized before the statement has
  // been executed.
  std::vector<unsigned long> lengths(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    std::memset(&params[i], 0, sizeof(MYSQL_BIND));
    lengths[i] = values[i].size();
    params[i].buffer_type = MYSQL_TYPE_STRING;
    params[i].buffer = const_cast<char*>(values[i].data());
    params[i].buffer_length = lengths[i];
    params[i].length = &lengths[i];
  }
  if (!params.empty() && mysql_stmt_bind_param(stmt, params.data()) != 0) return false;
  if (mysql_stmt_execute(stmt) != 0) return false;

  MYSQL_RES* metadata = mysql_stmt_result_metadata(stmt);
  if (!metadata) return mysql_stmt_field_count(stmt) == 0;  // no rows: an insert
  const unsigned columns = mysql_num_fields(metadata);
  mysql_free_result(metadata);
  if (mysql_stmt_store_result(stmt) != 0) return false;

  std::vector<MYSQL_BIND> binds(columns);
  std::vector<std::string> buffers(columns, std::string(kCellBuffer, '\0'));
  std::vector<unsigned long> cellLengths(columns);
  std::vector<my_bool> nulls(columns);
  for (unsigned i = 0; i < columns; ++i) {
    std::memset(&binds[i], 0, sizeof(MYSQL_BIND));
    binds[i].buffer_type = MYSQL_TYPE_STRING;
    binds[i].buffer = buffers[i].data();
    binds[i].buffer_length = kCellBuffer;
    binds[i].length = &cellLengths[i];
    binds[i].is_null = &nulls[i];
  }
  if (mysql_stmt_bind_result(stmt, binds.data()) != 0) return false;
  for (;;) {
    const int fetched = mysql_stmt_fetch(stmt);
    if (fetched == MYSQL_NO_DATA) break;
    if (fetched != 0 && fetched != MYSQL_DATA_TRUNCATED) return false;
    for (unsigned i = 0; i < columns; ++i) {
      if (nulls[i]) continue;  // as Query: NULL cells are left out
      if (cellLengths[i] <= kCellBuffer) {
        cells.emplace_back(buffers[i].data(), cellLengths[i]);
        continue;
      }
      // A cell of 300 bytes arrives cut to 256 with cellLengths at 300, reported as
      // MYSQL_DATA_TRUNCATED. It is read again from offset 0 into a string of 300 bytes while its
      // row is still the current one.
      std::string whole(cellLengths[i], '\0');
      MYSQL_BIND column;
      std::memset(&column, 0, sizeof(MYSQL_BIND));
      unsigned long length = 0;
      column.buffer_type = MYSQL_TYPE_STRING;
      column.buffer = whole.data();
      column.buffer_length = whole.size();
      column.length = &length;
      if (mysql_stmt_fetch_column(stmt, &column, i, 0) != 0) return false;
      whole.resize(std::min<unsigned long>(length, whole.size()));
      cells.push_back(std::move(whole));
    }
  }
  return true;
}

}  // namespace

void DatabaseManager::RunParamQuery(const DatabaseRequest& request) {
  const std::string statement = request.head.strings.empty() ? "" : ToNarrow(request.head.strings[0]);
  std::vector<std::string> cells;
  bool ok = false;
  if (MYSQL_STMT* stmt = connection_ ? mysql_stmt_init(connection_) : nullptr) {
    ok = RunPrepared(stmt, statement, request.values, cells);
    if (!ok) {
      if (mysql_stmt_errno(stmt) != 0)
        LogError(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), request);
      else
        Log(1, "MySQL: %u: %s", 0u, "the values do not match the statement's placeholders");
    }
    // Closed only after the logging above, because the error number and text belong to the
    // statement.
    mysql_stmt_close(stmt);
  } else if (connection_) {
    LogError(mysql_errno(connection_), mysql_error(connection_), request);
  } else {
    Log(1, "MySQL: %u: %s", 0u, "no connection");
  }
  // A fetch that fails midway may leave cells of earlier rows behind; a failed query reports none.
  if (!ok) cells.clear();
  if (BeginReport()) {
    request.listener->OnQueryResult(ok, std::move(cells));
    EndReport();
  }
}

}  // namespace Ostrel
