#include "engine/database/DatabaseManager.h"

#include <fcntl.h>
#include <mysql.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <type_traits>

#include "engine/database/DatabaseResultListener.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {

DatabaseManager* g_DatabaseManager = nullptr;

namespace {

std::mutex g_InstanceLock;
std::once_flag g_LibraryInit;

constexpr unsigned long kCellBuffer = 256;
// The stack of the client library's non-blocking calls (TLS runs on it too).
constexpr size_t kCallStack = 256 * 1024;
// The longest single wait, so that a deadline or shutdown is noticed soon.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

// The manager whose worker this thread is: the client library's own waits (the TLS handshake
// waits outside the non-blocking calls) reach it through a hook that gets no context.
thread_local DatabaseManager* t_Worker = nullptr;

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
  worker_ = std::make_unique<WorkerThread>(
      [this] {
        mysql_thread_init();
        t_Worker = this;
        workerId_ = std::this_thread::get_id();
      },
      [] { mysql_thread_end(); });
  worker_->Start();
}

DatabaseManager::~DatabaseManager() {
  // The pass in progress is finished first, but a request stuck on the network is given up soon.
  const Clock::time_point stopEnd = Clock::now() + std::chrono::milliseconds(kStopGraceMs);
  stopAt_ = stopEnd.time_since_epoch().count();
  if (worker_) worker_->Stop();
  worker_.reset();
  {
    std::lock_guard<std::mutex> lock(g_InstanceLock);
    if (g_DatabaseManager == this) g_DatabaseManager = nullptr;
  }
  CloseConnection(std::max(stopEnd, Clock::now() + std::chrono::milliseconds(kStopGraceMs / 2)));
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
  request.serial = ++queued_;
  retry_ = true;
  // A newer connect of the same listener takes the place of its older one.
  auto older = std::find_if(queue_.begin(), queue_.end(), [&](const DatabaseRequest& queued) {
    return queued.head.type == DatabaseRequest::kConnect && queued.listener == listener;
  });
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
  if (!attempted_) {
    Log(1, "Database manager is not yet connected.");
    return false;
  }
  request.serial = ++queued_;
  retry_ = true;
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
// meanwhile (by a callback too) run in the same pass. Their wakes stay set, so a pass may find
// nothing new: after a failed connect it then waits for the next request.
void DatabaseManager::Run() {
  uint64_t passStart = 0;
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (held_ && !retry_) return;
    held_ = false;
    retry_ = false;
    passStart = queued_;
  }
  for (;;) {
    DatabaseRequest request;
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (queue_.empty()) return;
      request = std::move(queue_.front());
      queue_.pop_front();
      running_ = request.listener;
      runningForgotten_ = false;
      busy_ = true;
    }
    started_ = Clock::now();
    gaveUp_ = false;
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
    const bool forgotten = runningForgotten_;
    busy_ = false;
    calling_ = false;
    running_ = nullptr;
    runningForgotten_ = false;
    callbackDone_.notify_all();
    if (!failedConnect) continue;
    // The next pass starts at once only for a request queued during this one and not run in it.
    held_ = true;
    retry_ = std::any_of(queue_.begin(), queue_.end(),
                         [&](const DatabaseRequest& queued) { return queued.serial > passStart; });
    // The failed connect waits at the front for the next request, unless its listener was
    // withdrawn or has queued a newer connect meanwhile.
    if (!forgotten) {
      auto newer = std::find_if(queue_.begin(), queue_.end(), [&](const DatabaseRequest& queued) {
        return queued.head.type == DatabaseRequest::kConnect && queued.listener == request.listener;
      });
      if (newer == queue_.end()) {
        queue_.push_front(std::move(request));
      } else {
        DatabaseRequest moved = std::move(*newer);
        queue_.erase(newer);
        queue_.push_front(std::move(moved));
      }
    }
    return;
  }
}

void DatabaseManager::LogError(unsigned errorNumber, const char* message, const DatabaseRequest& request) {
  if (gaveUp_) {
    if (stopAt_.load() != 0)
      Log(1, "MySQL: the request was given up at shutdown.");
    else
      Log(1, "MySQL: no answer within %u s; the request was given up.", kDeadlineSeconds);
  }
  Log(1, "MySQL: %u: %s", errorNumber, LoggableMessage(message, Secrets(request)).c_str());
}

DatabaseManager::Clock::time_point DatabaseManager::RequestEnd() const {
  Clock::time_point end = started_ + std::chrono::seconds(kDeadlineSeconds);
  const Clock::rep stop = stopAt_.load();
  if (stop != 0) end = std::min(end, Clock::time_point(Clock::duration(stop)));
  return end;
}

void DatabaseManager::Drive(const std::function<int()>& start, const std::function<int(int)>& next,
                            Clock::time_point end) {
  for (int status = start(); status != 0;) status = next(Wait(status, end));
}

int DatabaseManager::Wait(int status, Clock::time_point end) {
  const my_socket fd = connection_ ? mysql_get_socket(connection_) : MARIADB_INVALID_SOCKET;
  const bool timed = (status & MYSQL_WAIT_TIMEOUT) != 0;
  // The library reads and writes TLS on a blocking socket, where no deadline can reach it; on a
  // non-blocking one it waits through the hook below.
  if (fd != MARIADB_INVALID_SOCKET) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  return WaitOnSocket(fd, status, timed ? static_cast<int>(mysql_get_timeout_value_ms(connection_)) : -1,
                      end);
}

int DatabaseManager::WaitInside(int fd, char isRead, int timeoutMs) {
  static_assert(std::is_same_v<decltype(&DatabaseManager::WaitInside), int (*)(my_socket, my_bool, int)>,
                "the client library's wait hook");
  DatabaseManager* manager = t_Worker;
  if (!manager) {
    pollfd wait{fd, static_cast<short>(isRead ? POLLIN : POLLOUT), 0};
    return poll(&wait, 1, timeoutMs);
  }
  // The library's own timeout for these waits comes in seconds, not in the poll's milliseconds:
  // the request's end bounds them instead.
  manager->WaitOnSocket(fd, isRead ? MYSQL_WAIT_READ : MYSQL_WAIT_WRITE, -1, manager->RequestEnd());
  return manager->gaveUp_ ? 0 : 1;
}

int DatabaseManager::WaitOnSocket(int fd, int status, int timeoutMs, Clock::time_point end) {
  const bool timed = (status & MYSQL_WAIT_TIMEOUT) != 0 && timeoutMs >= 0;
  const Clock::time_point libraryEnd = Clock::now() + std::chrono::milliseconds(timed ? timeoutMs : 0);
  short events = 0;
  if (status & MYSQL_WAIT_READ) events |= POLLIN;
  if (status & MYSQL_WAIT_WRITE) events |= POLLOUT;
  if (status & MYSQL_WAIT_EXCEPT) events |= POLLPRI;
  const int asked = status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT);
  for (;;) {
    const Clock::time_point now = Clock::now();
    const Clock::rep stop = stopAt_.load();
    const Clock::time_point cutoff =
        stop != 0 ? std::min(end, Clock::time_point(Clock::duration(stop))) : end;
    if (now >= cutoff) {
      // Given up: with the socket shut, the call ends as on a lost connection and leaves the
      // connection closed.
      gaveUp_ = true;
      if (fd != MARIADB_INVALID_SOCKET) shutdown(fd, SHUT_RDWR);
      return timed ? MYSQL_WAIT_TIMEOUT : asked;
    }
    if (timed && now >= libraryEnd) return MYSQL_WAIT_TIMEOUT;
    Clock::duration slice = std::min<Clock::duration>(kWaitSlice, cutoff - now);
    if (timed) slice = std::min<Clock::duration>(slice, libraryEnd - now);
    const int ms = std::max(1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
    if (fd == MARIADB_INVALID_SOCKET || events == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      continue;
    }
    pollfd wait{fd, events, 0};
    const int ready = poll(&wait, 1, ms);
    if (ready < 0 && errno != EINTR) return asked;  // let the call see the failure
    if (ready <= 0) continue;
    int happened = 0;
    if (wait.revents & POLLIN) happened |= MYSQL_WAIT_READ;
    if (wait.revents & POLLOUT) happened |= MYSQL_WAIT_WRITE;
    if (wait.revents & POLLPRI) happened |= MYSQL_WAIT_EXCEPT;
    if (wait.revents & (POLLERR | POLLHUP | POLLNVAL)) happened |= asked;
    if (happened) return happened;
  }
}

void DatabaseManager::CloseConnection(Clock::time_point end) {
  if (!connection_) return;
  MYSQL* connection = connection_;
  Drive([&] { return mysql_close_start(connection); },
        [&](int ready) { return mysql_close_cont(connection, ready); }, end);
  connection_ = nullptr;
}

bool DatabaseManager::RunConnect(const DatabaseRequest& request) {
  const auto& strings = request.head.strings;
  auto text = [&](size_t i) { return i < strings.size() ? ToNarrow(strings[i]) : std::string(); };
  const std::string host = text(0), user = text(1), password = text(2), schema = text(3);
  const int port = request.head.ints.empty() ? kDefaultPort : request.head.ints[0];

  // A reconnect closes the connection it replaces.
  CloseConnection(RequestEnd());
  connection_ = mysql_init(nullptr);
  attempted_ = true;
  const size_t stack = kCallStack;
  if (connection_ && mysql_options(connection_, MYSQL_OPT_NONBLOCK, &stack) != 0) {
    mysql_close(connection_);
    connection_ = nullptr;
  }
  bool connected = false;
  if (!connection_) {
    Log(1, "MySQL: %u: %s", 0u, "out of memory");
  } else {
    const unsigned timeout = kDeadlineSeconds;
    mysql_options(connection_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(connection_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(connection_, MYSQL_OPT_READ_TIMEOUT, &timeout);
    mysql_options(connection_, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
    // TLS whenever the server offers it; a server without it is still reached.
    mysql_ssl_set(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
    const my_bool verify = 0;
    mysql_options(connection_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    // The waits the library makes on its own keep to the deadline too.
    mysql_options(connection_, MARIADB_OPT_IO_WAIT,
                  reinterpret_cast<const void*>(&DatabaseManager::WaitInside));
    MYSQL* result = nullptr;
    Drive(
        [&] {
          return mysql_real_connect_start(&result, connection_, host.c_str(), user.c_str(), password.c_str(),
                                          schema.c_str(), static_cast<unsigned>(port), nullptr, 0);
        },
        [&](int ready) { return mysql_real_connect_cont(&result, connection_, ready); }, RequestEnd());
    connected = result != nullptr;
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
  bool ok = false;
  if (connection_) {
    MYSQL* connection = connection_;
    const Clock::time_point end = RequestEnd();
    int error = 0;
    Drive([&] { return mysql_real_query_start(&error, connection, statement.data(), statement.size()); },
          [&](int ready) { return mysql_real_query_cont(&error, connection, ready); }, end);
    ok = error == 0;
    // Every result of the statement (a procedure's call has more than one), each read whole.
    while (ok) {
      MYSQL_RES* result = nullptr;
      Drive([&] { return mysql_store_result_start(&result, connection); },
            [&](int ready) { return mysql_store_result_cont(&result, connection, ready); }, end);
      if (result) {
        const unsigned columns = mysql_num_fields(result);
        while (MYSQL_ROW row = mysql_fetch_row(result))
          for (unsigned i = 0; i < columns; ++i)
            if (row[i]) cells.emplace_back(row[i]);  // up to its first zero byte
        mysql_free_result(result);
      } else if (mysql_field_count(connection) != 0) {
        ok = false;  // rows were due but could not be read
        break;
      }
      if (!mysql_more_results(connection)) break;
      int more = 0;
      Drive([&] { return mysql_next_result_start(&more, connection); },
            [&](int ready) { return mysql_next_result_cont(&more, connection, ready); }, end);
      if (more > 0) ok = false;
      if (more != 0) break;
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

// The rows of the result the statement holds now, already stored: every non-NULL cell, exact.
bool ReadStoredRows(MYSQL_STMT* stmt, std::vector<std::string>& cells) {
  const unsigned columns = mysql_stmt_field_count(stmt);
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

// Runs a prepared statement with its values bound as text; the cells (exact bytes) of every row
// of every result.
bool DatabaseManager::RunPrepared(MYSQL_STMT* stmt, const std::string& statement,
                                  const std::vector<std::string>& values, std::vector<std::string>& cells) {
  const Clock::time_point end = RequestEnd();
  int error = 0;
  Drive([&] { return mysql_stmt_prepare_start(&error, stmt, statement.data(), statement.size()); },
        [&](int ready) { return mysql_stmt_prepare_cont(&error, stmt, ready); }, end);
  if (error != 0) return false;
  if (mysql_stmt_param_count(stmt) != values.size()) return false;
  std::vector<MYSQL_BIND> params(values.size());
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
  Drive([&] { return mysql_stmt_execute_start(&error, stmt); },
        [&](int ready) { return mysql_stmt_execute_cont(&error, stmt, ready); }, end);
  if (error != 0) return false;
  // A procedure's call brings its rows and then a result of its own, without rows.
  for (;;) {
    if (mysql_stmt_field_count(stmt) != 0) {
      Drive([&] { return mysql_stmt_store_result_start(&error, stmt); },
            [&](int ready) { return mysql_stmt_store_result_cont(&error, stmt, ready); }, end);
      if (error != 0 || !ReadStoredRows(stmt, cells)) return false;
    }
    if (!mysql_stmt_more_results(stmt)) return true;
    int more = 0;
    Drive([&] { return mysql_stmt_next_result_start(&more, stmt); },
          [&](int ready) { return mysql_stmt_next_result_cont(&more, stmt, ready); }, end);
    if (more > 0) return false;
    if (more != 0) return true;
  }
}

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
    my_bool closeError = 0;
    Drive([&] { return mysql_stmt_close_start(&closeError, stmt); },
          [&](int ready) { return mysql_stmt_close_cont(&closeError, stmt, ready); }, RequestEnd());
  } else if (connection_) {
    LogError(mysql_errno(connection_), mysql_error(connection_), request);
  } else {
    Log(1, "MySQL: %u: %s", 0u, "no connection");
  }
  if (!ok) cells.clear();
  if (BeginReport()) {
    request.listener->OnQueryResult(ok, std::move(cells));
    EndReport();
  }
}

}  // namespace Ostrel
