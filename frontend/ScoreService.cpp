/*
 * Reads the database account from the settings and passes connects and queries on, either to the
 * database manager or to replacement calls set for testing. Results go to the listener the caller
 * hands in; the bool comes straight from whichever call was used.
 */
#include "frontend/ScoreService.h"

#include "engine/database/DatabaseManager.h"
#include "engine/settings/Settings.h"

ScoreService::Account ScoreService::ReadAccount() {
  Ostrel::Settings* settings = Ostrel::Settings::GetInstance();
  Account account;
  account.host = settings->Get(Ostrel::Settings::kDbHost);
  account.user = settings->Get(Ostrel::Settings::kDbUser);
  account.password = settings->Get(Ostrel::Settings::kDbPassword);
  account.schema = settings->Get(Ostrel::Settings::kDbSchema, "zeptgames");
  account.port = settings->GetDbPort();
  return account;
}

bool ScoreService::Connect(const Account& account, Ostrel::DatabaseResultListener* listener) const {
  // An empty std::function tests false, so without a replacement the call goes to the database
  // manager. connect_ and query_ are tested separately, so one can be replaced alone.
  if (connect_) return connect_(account, listener);
  return Ostrel::DatabaseManager::GetInstance()->Connect(account.host, account.user, account.password,
                                                         account.schema, listener, account.port);
}

bool ScoreService::Query(const std::string& statement, const std::vector<std::string>& values,
                         Ostrel::DatabaseResultListener* listener) const {
  if (query_) return query_(statement, values, listener);
  return Ostrel::DatabaseManager::GetInstance()->Query(statement, values, listener);
}

void ScoreService::SetCallsForTesting(ConnectCall connect, QueryCall query) {
  connect_ = std::move(connect);
  query_ = std::move(query);
}
