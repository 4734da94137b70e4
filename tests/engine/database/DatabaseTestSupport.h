#pragma once

// Helpers for the tests against the real MariaDB test server that scripts/run-tests.sh starts:
// its address from the environment, an admin connection to inspect rows, a listener that
// records what it is told, and loopback TCP servers that stand in for a server that is down,
// cut off, silent or slow.

#include <arpa/inet.h>
#include <mysql.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/database/DatabaseResultListener.h"

namespace DbTest {

using namespace std::chrono_literals;

// Callbacks come within the client's timeouts; this only bounds a broken run.
constexpr auto kGenerousWait = 60s;

struct ServerEnv {
  std::string host, user, password, schema, adminSocket, adminUser;
  int port = 0;
  int connections = 0;  // the game account's connection limit
  bool tls = false;
};

inline const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// The test server, or false when the run has none (the tests were started by hand).
inline bool GetServer(ServerEnv& env) {
  const char* names[] = {"PD_TEST_DB_HOST",      "PD_TEST_DB_PORT",   "PD_TEST_DB_USER",
                         "PD_TEST_DB_PASSWORD",  "PD_TEST_DB_SCHEMA", "PD_TEST_DB_ADMIN_SOCKET",
                         "PD_TEST_DB_ADMIN_USER"};
  for (const char* name : names)
    if (!Env(name)) return false;
  env.host = Env("PD_TEST_DB_HOST");
  env.port = std::atoi(Env("PD_TEST_DB_PORT"));
  env.user = Env("PD_TEST_DB_USER");
  env.password = Env("PD_TEST_DB_PASSWORD");
  env.schema = Env("PD_TEST_DB_SCHEMA");
  env.adminSocket = Env("PD_TEST_DB_ADMIN_SOCKET");
  env.adminUser = Env("PD_TEST_DB_ADMIN_USER");
  env.tls = Env("PD_TEST_DB_TLS") && std::string(Env("PD_TEST_DB_TLS")) == "1";
  env.connections = Env("PD_TEST_DB_CONNECTIONS") ? std::atoi(Env("PD_TEST_DB_CONNECTIONS")) : 0;
  return true;
}

constexpr const char* kNoServer =
    "no test database server (PD_TEST_DB_* unset): run through scripts/run-tests.sh";

// An all-privilege connection through the server's socket, used from the test's thread only.
class Admin {
 public:
  explicit Admin(const ServerEnv& env) {
    handle_ = mysql_init(nullptr);
    if (!mysql_real_connect(handle_, "localhost", env.adminUser.c_str(), nullptr, env.schema.c_str(), 0,
                            env.adminSocket.c_str(), 0))
      error_ = mysql_error(handle_);
    mysql_set_character_set(handle_, "utf8mb4");
  }
  ~Admin() { mysql_close(handle_); }
  Admin(const Admin&) = delete;
  Admin& operator=(const Admin&) = delete;

  const std::string& Error() const { return error_; }
  bool Exec(const std::string& sql) {
    if (mysql_real_query(handle_, sql.data(), sql.size()) != 0) {
      error_ = mysql_error(handle_);
      return false;
    }
    if (MYSQL_RES* result = mysql_store_result(handle_)) mysql_free_result(result);
    return true;
  }
  // The first cell of the first row ("" when none, "NULL" for NULL).
  std::string Scalar(const std::string& sql) {
    std::vector<std::vector<std::string>> rows = Rows(sql);
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
  }
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    if (mysql_real_query(handle_, sql.data(), sql.size()) != 0) {
      error_ = mysql_error(handle_);
      return rows;
    }
    MYSQL_RES* result = mysql_store_result(handle_);
    if (!result) return rows;
    const unsigned columns = mysql_num_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      unsigned long* lengths = mysql_fetch_lengths(result);
      std::vector<std::string> cells;
      for (unsigned i = 0; i < columns; ++i)
        cells.push_back(row[i] ? std::string(row[i], lengths[i]) : "NULL");
      rows.push_back(cells);
    }
    mysql_free_result(result);
    return rows;
  }
  // Hex digits of the bytes, as the server's HEX() writes them.
  static std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
    return hex;
  }

 private:
  MYSQL* handle_ = nullptr;
  std::string error_;
};

// The statements of scripts/db/schema.sql, without its comments.
inline std::vector<std::string> SchemaStatements() {
  std::ifstream file(std::string(PD_SOURCE_DIR) + "/scripts/db/schema.sql");
  std::vector<std::string> statements;
  std::string line, statement;
  while (std::getline(file, line)) {
    if (line.rfind("--", 0) == 0) continue;
    statement += line + "\n";
    if (!line.empty() && line.back() == ';') {
      statements.push_back(statement);
      statement.clear();
    }
  }
  return statements;
}

// A schema of one test's own, made from scripts/db/schema.sql with the game account's grants
// on it, dropped at the end: the tests run in parallel processes against one server, so a test
// that counts or clears whole tables works in one of these.
class PrivateSchema {
 public:
  PrivateSchema(Admin& admin, const ServerEnv& env) : admin_(admin) {
    static int count = 0;
    name_ = PrefixOf(env) + std::to_string(getpid()) + "_" + std::to_string(++count);
    grantee_ = "'" + env.user + "'@'127.0.0.1'";
    ok_ = admin.Exec("CREATE DATABASE `" + name_ + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_bin") &&
          admin.Exec("USE `" + name_ + "`");
    const std::vector<std::string> statements = SchemaStatements();
    ok_ = ok_ && !statements.empty();
    for (const std::string& statement : statements) ok_ = ok_ && admin.Exec(statement);
    ok_ = admin.Exec("USE `" + env.schema + "`") && ok_ &&
          admin.Exec("GRANT EXECUTE ON PROCEDURE `" + name_ + "`.dobs_login TO " + grantee_) &&
          admin.Exec("GRANT INSERT ON `" + name_ + "`.dobs_scores TO " + grantee_);
  }
  // The grants outlive the schema unless revoked.
  ~PrivateSchema() {
    admin_.Exec("REVOKE ALL PRIVILEGES ON PROCEDURE `" + name_ + "`.dobs_login FROM " + grantee_);
    admin_.Exec("REVOKE ALL PRIVILEGES ON `" + name_ + "`.dobs_scores FROM " + grantee_);
    admin_.Exec("DROP DATABASE IF EXISTS `" + name_ + "`");
  }
  PrivateSchema(const PrivateSchema&) = delete;
  PrivateSchema& operator=(const PrivateSchema&) = delete;

  // What every private schema's name starts with.
  static std::string PrefixOf(const ServerEnv& env) { return env.schema + "_p"; }
  bool Ok() const { return ok_; }
  const std::string& Name() const { return name_; }

 private:
  Admin& admin_;
  std::string name_, grantee_;
  bool ok_ = false;
};

// One thing a listener was told.
struct Told {
  enum Kind { kConnect, kQuery } kind;
  bool ok;
  std::vector<std::string> cells;
  int listener;  // the recording listener's number
};

// The order in which several listeners were told, shared by them.
class Journal {
 public:
  void Add(Told told) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(std::move(told));
    changed_.notify_all();
  }
  std::vector<Told> Entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }
  size_t Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
  }
  // Waits generously until at least count entries are in.
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kGenerousWait, [&] { return entries_.size() >= count; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Told> entries_;
};

class Recorder : public Ostrel::DatabaseResultListener {
 public:
  Recorder(Journal& journal, int number) : journal_(journal), number_(number) {}
  void OnConnectResult(bool connected) override {
    Add({Told::kConnect, connected, {}, number_});
    if (onConnect) onConnect(connected);
  }
  void OnQueryResult(bool ok, std::vector<std::string> cells) override {
    Add({Told::kQuery, ok, cells, number_});
    if (onQuery) onQuery(ok, cells);
  }
  std::vector<Told> Mine() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mine_;
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mine_.size();
  }
  // Runs on the worker after recording (set before the first request).
  std::function<void(bool)> onConnect;
  std::function<void(bool, const std::vector<std::string>&)> onQuery;

 private:
  void Add(const Told& told) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      mine_.push_back(told);
    }
    journal_.Add(told);
  }
  Journal& journal_;
  int number_;
  mutable std::mutex mutex_;
  std::vector<Told> mine_;
};

inline int BindLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

// A loopback port that is bound but never listens: every connect is refused.
class ClosedPort {
 public:
  ClosedPort() { fd_ = BindLoopback(port_); }
  ~ClosedPort() {
    if (fd_ >= 0) close(fd_);
  }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Accepts connections and never says a word, until it is destroyed.
class SilentServer {
 public:
  SilentServer() {
    fd_ = BindLoopback(port_);
    listen(fd_, 16);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd wait{fd_, POLLIN, 0};
        if (poll(&wait, 1, 20) <= 0) continue;
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        clients_.push_back(client);
      }
    });
  }
  ~SilentServer() {
    stop_ = true;
    thread_.join();
    for (int client : clients_) close(client);
    close(fd_);
  }
  int Port() const { return port_; }
  size_t Accepted() {
    std::lock_guard<std::mutex> lock(mutex_);
    return clients_.size();
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<int> clients_;
  std::thread thread_;
};

// A loopback port in front of the real server: while up it forwards every connection to the
// server; down, connects are refused; Down also cuts the connections it carries, as a server
// that stops does.
class ServerSwitch {
 public:
  explicit ServerSwitch(int serverPort) : serverPort_(serverPort) { fd_ = BindLoopback(port_); }
  ~ServerSwitch() {
    Down();
    close(fd_);
  }
  int Port() const { return port_; }

  void Up() {
    if (up_) return;
    listen(fd_, 16);
    up_ = true;
    stop_ = false;
    acceptor_ = std::thread([this] { Accept(); });
  }
  void Down() {
    if (!up_) return;
    stop_ = true;
    acceptor_.join();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (int fd : carried_) shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& pump : pumps_) pump.join();
    pumps_.clear();
    for (int fd : carried_) close(fd);
    carried_.clear();
    // A listening socket cannot stop listening: the port is bound afresh, without listening.
    close(fd_);
    int port = port_;
    fd_ = BindLoopback(port);
    up_ = false;
  }

 private:
  void Accept() {
    while (!stop_) {
      pollfd wait{fd_, POLLIN, 0};
      if (poll(&wait, 1, 20) <= 0) continue;
      const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      int serverPort = serverPort_;
      const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<uint16_t>(serverPort));
      if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(server);
        close(client);
        continue;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      carried_.push_back(client);
      carried_.push_back(server);
      pumps_.emplace_back([this, client, server] { Pump(client, server); });
    }
  }
  void Pump(int a, int b) {
    char buffer[16384];
    for (;;) {
      pollfd both[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      if (poll(both, 2, 50) < 0) return;
      if (stop_) return;
      for (int i = 0; i < 2; ++i) {
        if (!(both[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const int from = i == 0 ? a : b, to = i == 0 ? b : a;
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got <= 0) {
          shutdown(to, SHUT_RDWR);
          return;
        }
        for (ssize_t sent = 0; sent < got;) {
          const ssize_t n = send(to, buffer + sent, static_cast<size_t>(got - sent), MSG_NOSIGNAL);
          if (n <= 0) return;
          sent += n;
        }
      }
    }
  }

  int serverPort_;
  int fd_ = -1;
  int port_ = 0;
  bool up_ = false;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> carried_;
  std::vector<std::thread> pumps_;
};

// A loopback port in front of the real server that passes the client's bytes on at once and the
// server's one at a time, one a pause (all at once while the pause is 0); with a quick greeting,
// the server's first packet of each connection passes at once, the rest slowly. It cuts what it
// carries when destroyed, and at the latest after its time limit, so that a client that would
// wait for ever is let go in the end.
class SlowRelay {
 public:
  SlowRelay(int serverPort, std::chrono::milliseconds pause, bool quickGreeting = false,
            std::chrono::seconds limit = 20s)
      : serverPort_(serverPort),
        pause_(pause.count()),
        quickGreeting_(quickGreeting),
        end_(std::chrono::steady_clock::now() + limit) {
    fd_ = BindLoopback(port_);
    listen(fd_, 16);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~SlowRelay() {
    stop_ = true;
    acceptor_.join();
    for (std::thread& pump : pumps_) pump.join();
    close(fd_);
  }
  SlowRelay(const SlowRelay&) = delete;
  SlowRelay& operator=(const SlowRelay&) = delete;

  int Port() const { return port_; }
  void SetPause(std::chrono::milliseconds pause) { pause_ = pause.count(); }
  // Bytes of the server's that have reached a client.
  size_t Passed() const { return passed_; }

 private:
  bool Over() const { return stop_ || std::chrono::steady_clock::now() > end_; }
  void Accept() {
    while (!Over()) {
      pollfd wait{fd_, POLLIN, 0};
      if (poll(&wait, 1, 20) <= 0) continue;
      const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<uint16_t>(serverPort_));
      if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(server);
        close(client);
        continue;
      }
      pumps_.emplace_back([this, client, server] {
        Pump(client, server);
        close(client);
        close(server);
      });
    }
  }
  void Pump(int client, int server) {
    std::string held;  // the server's bytes not yet passed on
    bool serverDone = false;
    // Bytes of the greeting still to pass at once: its length stands in its first three bytes.
    size_t quick = 0;
    bool greeted = !quickGreeting_;
    auto next = std::chrono::steady_clock::now();
    char buffer[16384];
    while (!Over()) {
      pollfd both[2] = {{client, POLLIN, 0}, {server, static_cast<short>(serverDone ? 0 : POLLIN), 0}};
      if (poll(both, 2, 5) < 0) return;
      if (both[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t got = read(client, buffer, sizeof buffer);
        if (got <= 0) return;
        if (send(server, buffer, static_cast<size_t>(got), MSG_NOSIGNAL) != got) return;
      }
      if (both[1].revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t got = read(server, buffer, sizeof buffer);
        if (got <= 0)
          serverDone = true;
        else
          held.append(buffer, static_cast<size_t>(got));
      }
      if (!greeted && held.size() >= 4) {
        greeted = true;
        quick = 4 + (static_cast<unsigned char>(held[0]) | static_cast<unsigned char>(held[1]) << 8 |
                     static_cast<unsigned char>(held[2]) << 16);
      }
      const auto now = std::chrono::steady_clock::now();
      const long pause = pause_;
      size_t count = 0;
      if (quick > 0)
        count = std::min(quick, held.size());
      else if (pause == 0)
        count = held.size();
      else if (!held.empty() && now >= next)
        count = 1;
      if (count > 0) {
        if (send(client, held.data(), count, MSG_NOSIGNAL) != static_cast<ssize_t>(count)) return;
        held.erase(0, count);
        passed_ += count;
        quick -= std::min(quick, count);
        next = now + std::chrono::milliseconds(pause);
      }
      if (serverDone && held.empty()) return;
    }
  }

  int serverPort_;
  std::atomic<long> pause_;
  const bool quickGreeting_;
  const std::chrono::steady_clock::time_point end_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> passed_{0};
  std::thread acceptor_;
  std::vector<std::thread> pumps_;  // the acceptor's until it ends
};

}  // namespace DbTest
