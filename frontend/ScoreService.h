#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Ostrel {
class DatabaseResultListener;
}

// The score screens' way to the score database: the account from the settings, and connect and
// query through the database manager, or through calls a test puts in their place.
class ScoreService {
 public:
  struct Account {
    std::string host, user, password, schema;
    int port = 3306;
    // Host, user and password are all set (the default settings hold no password).
    bool IsSet() const { return !host.empty() && !user.empty() && !password.empty(); }
  };
  using ConnectCall = std::function<bool(const Account& account, Ostrel::DatabaseResultListener* listener)>;
  using QueryCall = std::function<bool(const std::string& statement, const std::vector<std::string>& values,
                                       Ostrel::DatabaseResultListener* listener)>;

  // db_host, db_user, db_password, db_schema ("zeptgames" when unset) and db_port.
  static Account ReadAccount();

  bool Connect(const Account& account, Ostrel::DatabaseResultListener* listener) const;
  // A statement with "?" placeholders and one value each, bound on the database's worker.
  bool Query(const std::string& statement, const std::vector<std::string>& values,
             Ostrel::DatabaseResultListener* listener) const;

  // Empty calls restore the database manager.
  void SetCallsForTesting(ConnectCall connect, QueryCall query);

 private:
  ConnectCall connect_;
  QueryCall query_;
};
