// The game's account on the test server, as scripts/start-test-db.sh makes it: it may log in
// through dobs_login and add scores, and nothing else; a wider grant fails here.

#include <gtest/gtest.h>
#include <mysql.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/database/DatabaseTestSupport.h"

namespace {

// A connection as the game's account, over TCP as the game makes it.
class GameClient {
 public:
  // mysql_init allocates the handle, and the character set has to be chosen between it and the
  // connect to take effect. A failed connect leaves the handle allocated, so it only clears
  // connected_ and the destructor still closes the handle.
  explicit GameClient(const DbTest::ServerEnv& env) {
    handle_ = mysql_init(nullptr);
    mysql_options(handle_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    connected_ =
        mysql_real_connect(handle_, env.host.c_str(), env.user.c_str(), env.password.c_str(),
                           env.schema.c_str(), static_cast<unsigned>(env.port), nullptr, 0) != nullptr;
  }
  ~GameClient() { mysql_close(handle_); }
  // The handle is owned by one object; a copy would close it a second time.
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  bool Connected() const { return connected_; }
  // The statement's error number, 0 when it ran; its rows go to rows.
  unsigned Run(const std::string& sql, std::vector<std::vector<std::string>>* rows = nullptr) {
    // The length is passed along, so the text is sent whole whatever bytes it holds. A statement
    // refused at once has no results to read and returns here.
    if (mysql_real_query(handle_, sql.data(), sql.size()) != 0) return mysql_errno(handle_);
    // A CALL answers with the procedure's rows and then with a closing status. Each result has to
    // be taken off the connection, or the next statement fails as out of sync.
    do {
      // Null here means either a statement without rows, such as INSERT, or a failed read; the
      // error number returned at the end tells them apart.
      if (MYSQL_RES* result = mysql_store_result(handle_)) {
        const unsigned columns = mysql_num_fields(result);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
          std::vector<std::string> cells;
          // An SQL null has no text to copy and is written as the word NULL, so a test can't tell
          // it from a cell holding that word.
          for (unsigned i = 0; i < columns; ++i) cells.push_back(row[i] ? row[i] : "NULL");
          if (rows) rows->push_back(cells);
        }
        mysql_free_result(result);
      }
    } while (mysql_next_result(handle_) == 0);
    // The loop ends both when no result is left and when a later result fails, so the error number
    // decides: 0 for the first, the server's error for the second.
    return mysql_errno(handle_);
  }

 private:
  MYSQL* handle_ = nullptr;
  bool connected_ = false;
};

constexpr unsigned kDenied = 1142;          // a table's privilege is missing
constexpr unsigned kDeniedRoutine = 1370;   // a routine's privilege is missing
constexpr unsigned kDeniedDatabase = 1044;  // a schema's privilege is missing
constexpr unsigned kCheckFailed = 4025;     // a CHECK constraint refused the row

class ScoreAccountTest : public ::testing::Test {
 protected:
  // Without a server the test is skipped before admin_ is made. TearDown runs even then, which is
  // why it checks the pointer first.
  void SetUp() override {
    if (!DbTest::GetServer(env_)) GTEST_SKIP() << DbTest::kNoServer;
    admin_ = std::make_unique<DbTest::Admin>(env_);
    ASSERT_EQ(admin_->Error(), "");
    // The process id keeps the rows of test programs running at the same time apart. The closing x
    // ends the number: without it the pattern for process 12 would also match the rows of process
    // 123.
    tag_ = "acct" + std::to_string(getpid()) + "x";
  }
  void TearDown() override {
    if (!admin_) return;
    // Deleting by prefix also removes rows that a failed test left, including any the account
    // should not have been able to add.
    admin_->Exec("DELETE FROM users WHERE username LIKE '" + tag_ + "%'");
    admin_->Exec("DELETE FROM dobs_scores WHERE name LIKE '" + tag_ + "%'");
  }

  DbTest::ServerEnv env_;
  std::unique_ptr<DbTest::Admin> admin_;
  std::string tag_;
};

// The grants are exactly these (the private schemas of other tests aside), the password's hash
// left out.
TEST_F(ScoreAccountTest, TheGrantsAreExactlyTheLoginAndTheScores) {
  const std::string grantee = "`" + env_.user + "`@`127.0.0.1`";
  const std::string schema = "`" + env_.schema + "`";
  // Matches a grant on a schema named by the prefix, digits, an underscore and digits, or on a
  // procedure in it, so tests with schemas of their own don't disturb this one.
  const std::regex privateSchema(" ON (PROCEDURE )?`" + DbTest::PrivateSchema::PrefixOf(env_) +
                                 "[0-9]+_[0-9]+`");
  // A set, because the order in which the server lists the grants doesn't matter.
  std::set<std::string> grants;
  for (const std::vector<std::string>& row :
       admin_->Rows("SHOW GRANTS FOR '" + env_.user + "'@'127.0.0.1'")) {
    ASSERT_EQ(row.size(), 1u);
    if (std::regex_search(row[0], privateSchema)) continue;
    grants.insert(std::regex_replace(row[0], std::regex(" IDENTIFIED BY PASSWORD '[^']*'"), ""));
  }
  // Stops here, as the connection limit is part of the expected text below.
  ASSERT_GT(env_.connections, 0) << "PD_TEST_DB_CONNECTIONS is unset";
  // Comparing whole sets makes a missing grant fail as well as an additional one.
  EXPECT_EQ(grants, (std::set<std::string>{
                        "GRANT USAGE ON *.* TO " + grantee + " WITH MAX_USER_CONNECTIONS " +
                            std::to_string(env_.connections),
                        "GRANT INSERT ON " + schema + ".`dobs_scores` TO " + grantee,
                        "GRANT EXECUTE ON PROCEDURE " + schema + ".`dobs_login` TO " + grantee,
                    }));
  EXPECT_LE(env_.connections, 100) << "a limit in the range of a server's own";
  // One row means that the schema holds a single routine. DEFINER makes it run with its creator's
  // rights, which is how the account can log in without any right to read users.
  EXPECT_EQ(admin_->Rows("SELECT SECURITY_TYPE, SQL_DATA_ACCESS FROM information_schema.ROUTINES WHERE "
                         "ROUTINE_SCHEMA = '" +
                         env_.schema + "' ORDER BY ROUTINE_NAME"),
            (std::vector<std::vector<std::string>>{{"DEFINER", "READS SQL DATA"}}));
}

// What the account tries, and how the server answers: 0 runs, anything else is refused.
TEST_F(ScoreAccountTest, TheAccountLogsInAndAddsScoresAndNothingElse) {
  // The admin adds the user, since the account itself may not. All later checks need this row, so
  // a failure ends the test.
  ASSERT_TRUE(admin_->Exec("INSERT INTO users (username, password) VALUES ('" + tag_ + "u', MD5('Pw 1'))"));
  const std::string id = admin_->Scalar("SELECT idusers FROM users WHERE username = '" + tag_ + "u'");
  GameClient client(env_);
  ASSERT_TRUE(client.Connected());

  // The two score rows mark the limit of the constraint: -1 passes the privilege check and is
  // refused for its value, while 0 is accepted.
  const struct {
    std::string sql;
    unsigned error;
  } cases[] = {
      {"SELECT username, password FROM users", kDenied},
      {"SELECT COUNT(*) FROM users", kDenied},
      {"INSERT INTO users (username, password) VALUES ('" + tag_ + "v', MD5('x'))", kDenied},
      {"UPDATE users SET password = MD5('x')", kDenied},
      {"SELECT * FROM dobs_scores", kDenied},
      {"UPDATE dobs_scores SET score = 1", kDenied},
      {"DELETE FROM dobs_scores", kDenied},
      {"CREATE TABLE " + tag_ + "t (a INT)", kDenied},
      {"DROP TABLE dobs_scores", kDenied},
      {"SELECT User FROM mysql.user", kDenied},
      {"CREATE PROCEDURE " + tag_ + "p() SELECT 1", kDeniedDatabase},
      {"DROP PROCEDURE dobs_login", kDeniedRoutine},
      {"INSERT INTO dobs_scores VALUES (0, '" + tag_ + "neg', -1)", kCheckFailed},
      {"INSERT INTO dobs_scores VALUES (0, '" + tag_ + "zero', 0)", 0},
      {"CALL dobs_login('" + tag_ + "u', 'Pw 1')", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(client.Run(c.sql), c.error);
  }
  // Read back as admin, because the account can't select. Only the zero row may exist, so the
  // refused -1 left nothing behind.
  EXPECT_EQ(admin_->Rows("SELECT name, score FROM dobs_scores WHERE name LIKE '" + tag_ + "%'"),
            (std::vector<std::vector<std::string>>{{tag_ + "zero", "0"}}));
  // Just the user added above: the account's own insert, ending in v, left no row.
  EXPECT_EQ(admin_->Scalar("SELECT COUNT(*) FROM users WHERE username LIKE '" + tag_ + "%'"), "1");

  // The login answers with the user's row exactly when the name and the password match.
  const struct {
    std::string name, password;
    bool found;
  } logins[] = {{tag_ + "u", "Pw 1", true},
                {tag_ + "u", "pw 1", false},
                {tag_ + "U", "Pw 1", false},
                {tag_ + "u", "", false},
                {"", "", false},
                {tag_ + "u", "' OR '1'='1", false},
                {"' OR '1'='1", "' OR '1'='1", false}};
  for (const auto& login : logins) {
    SCOPED_TRACE(login.name + " / " + login.password);
    std::vector<std::vector<std::string>> rows;
    std::string name = login.name, password = login.password;
    // Doubles each quote so that it stays inside the SQL literal: ' OR '1'='1 is sent as '' OR
    // ''1''=''1, and the procedure compares the text as it was given.
    for (std::string* text : {&name, &password}) *text = std::regex_replace(*text, std::regex("'"), "''");
    // A login that doesn't match is no error: the call still returns 0 and only the rows are
    // missing.
    ASSERT_EQ(client.Run("CALL dobs_login('" + name + "', '" + password + "')", &rows), 0u);
    if (login.found) {
      EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{id, tag_ + "u"}}));
    } else {
      EXPECT_TRUE(rows.empty());
    }
  }
}

}  // namespace
