/*
 * Runs the database manager against a live MariaDB server, and against relays and ports that are
 * slow, silent or closed, to pin down how its request queue behaves. Requests go in from the
 * test's thread, the manager's worker runs them in order, and the recorders enter what they are
 * told in one shared journal. Tests wait for the journal to reach a given length and then compare
 * its entries, so the expected positions count the answers of the three listeners together. The
 * rule behind many of the expected lists is that a failed connect stays at the front of the queue
 * and holds back what is behind it, until it succeeds, is replaced by a newer connect of the same
 * listener, or is withdrawn by Forget.
 */
#include "engine/database/DatabaseManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <ostream>
#include <thread>

#include "engine/database/DatabaseMailbox.h"
#include "engine/database/DatabaseTestSupport.h"
#include "engine/database/UserSession.h"
#include "support/LogCapture.h"
#include "support/TestKernel.h"

using DbTest::ClosedPort;
using DbTest::Journal;
using DbTest::Recorder;
using DbTest::ServerSwitch;
using DbTest::SilentServer;
using DbTest::Told;
using Ostrel::DatabaseMailbox;
using Ostrel::DatabaseManager;
using Ostrel::g_DatabaseManager;
using ::testing::ElementsAre;
using Testing::ErrorLine;
using Testing::LogCapture;
using namespace std::chrono_literals;

namespace {

// Polls generously for a condition another thread brings about.
template <typename Condition>
bool Eventually(Condition condition) {
  // The end is fixed once, on the steady clock, so a change of the system time neither shortens
  // nor stretches the wait. The condition is tested before the clock, so one that already holds
  // succeeds without a sleep. It runs on the caller's thread while others work, so it must read
  // atomics or other synchronised state.
  const auto end = std::chrono::steady_clock::now() + DbTest::kGenerousWait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// A prefix for rows and accounts of this test alone (the tests share one server, in parallel).
std::string Tag() {
  // The process id separates test processes running at the same time, the counter separates calls
  // within one. The closing "x" keeps one tag from being the beginning of another: "sdb55n1x" does
  // not start "sdb55n10x", while "sdb55n1" would.
  static int count = 0;
  return "sdb" + std::to_string(getpid()) + "n" + std::to_string(++count) + "x";
}

// An answer reduced to what can be compared in a list: its kind, its success and who was told.
// Cells are left out and checked separately where they matter.
struct Outcome {
  Told::Kind kind;
  bool ok;
  int listener;
  bool operator==(const Outcome&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outcome; a failed comparison then prints {C, false, 1} instead of raw bytes.
void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "{" << (o.kind == Told::kConnect ? "C" : "Q") << ", " << (o.ok ? "true" : "false") << ", "
       << o.listener << "}";
}
std::vector<Outcome> Outcomes(const std::vector<Told>& told) {
  std::vector<Outcome> out;
  for (const Told& t : told) out.push_back({t.kind, t.ok, t.listener});
  return out;
}
// Short names for the expected lists: {C, false, 1} reads as "listener 1 was told that its connect
// failed".
constexpr auto C = Told::kConnect;
constexpr auto Q = Told::kQuery;

// A fresh manager per test against the run's MariaDB server; the listeners outlive it.
class DatabaseManagerTest : public ::testing::Test {
 protected:
  // Skipping here keeps the test body from running, but TearDown still runs, with no manager
  // created.
  void SetUp() override {
    if (!DbTest::GetServer(env_)) GTEST_SKIP() << DbTest::kNoServer;
    manager_ = DatabaseManager::GetInstance();
  }
  // Destroys the manager before the fixture's members go, so the worker cannot call a recorder
  // that no longer exists. Tests that shut the manager down themselves come through here a second
  // time.
  void TearDown() override { DatabaseManager::DestroyInstance(); }

  // Port 0 and an empty password stand for the test server's own values, so a test that needs a
  // really empty password has to call the manager directly.
  void Connect(Recorder& listener, int port = 0, const std::string& password = "") {
    manager_->Connect(env_.host, env_.user, password.empty() ? env_.password : password, env_.schema,
                      &listener, port ? port : env_.port);
  }
  // Connects a and waits for the answer.
  void ConnectA() {
    // The count is taken before the request, so this also works when the journal already has
    // entries, provided no other request is still to be answered.
    const size_t before = journal_.Size();
    Connect(a_);
    ASSERT_TRUE(journal_.WaitFor(before + 1));
    ASSERT_TRUE(journal_.Entries().back().ok) << "the test server refused the game's account";
  }
  // Holds the worker's pass in c's callback of a query, until ReleasePass().
  void HoldAPass() {
    // This runs on the worker, so the pass cannot go on to its next request while it waits. The
    // wait has its own time limit, so a test that stops before ReleasePass() does not hang the
    // worker for good. The callback stays installed, but once passReleased_ is set, later queries
    // of c go straight through.
    c_.onQuery = [this](bool, const std::vector<std::string>&) {
      passHeld_ = true;
      Eventually([this] { return passReleased_.load(); });
    };
    // The held query adds an entry of its own to the journal: after ConnectA() and HoldAPass(),
    // the next answer is the third.
    manager_->Query("SELECT 'held'", &c_);
    ASSERT_TRUE(Eventually([this] { return passHeld_.load(); }));
  }
  void ReleasePass() { passReleased_ = true; }
  // The last thing the listener was told, after waiting for count entries in the journal.
  Told Await(size_t count) {
    // The count is a position in the whole journal, starting at 1, not a number of answers to one
    // listener. After a timeout the caller gets a failed query from listener -1, so reading its ok
    // or cells is still valid.
    EXPECT_TRUE(journal_.WaitFor(count));
    std::vector<Told> all = journal_.Entries();
    return all.size() >= count ? all[count - 1] : Told{Told::kQuery, false, {}, -1};
  }

  DbTest::ServerEnv env_;
  DatabaseManager* manager_ = nullptr;
  Journal journal_;
  // The numbers are the listener values in the expected outcomes. The recorders refer to journal_,
  // which therefore has to be declared before them.
  Recorder a_{journal_, 1}, b_{journal_, 2}, c_{journal_, 3};
  // Atomic because the test's thread and the worker each set one and read the other.
  std::atomic<bool> passHeld_{false}, passReleased_{false};
};

// Needs no server and so does not use the fixture. Both forms of Query must return false and leave
// nothing in the queue.
TEST(DatabaseManagerBasics, QueryBeforeAnyConnectIsRefusedWithoutCallback) {
  LogCapture log;
  Journal journal;
  Recorder listener(journal, 1);
  DatabaseManager* manager = DatabaseManager::GetInstance();
  EXPECT_EQ(g_DatabaseManager, manager);
  EXPECT_FALSE(manager->Query("SELECT 1", &listener));
  EXPECT_FALSE(manager->Query("SELECT ?", {"1"}, &listener));
  EXPECT_TRUE(log.Contains(ErrorLine("Database manager is not yet connected.")));
  EXPECT_EQ(manager->GetQueueLength(), 0u);
  DatabaseManager::DestroyInstance();
  EXPECT_EQ(g_DatabaseManager, nullptr);
  // Counted after the manager is gone, when no late callback can still arrive.
  EXPECT_EQ(listener.Count(), 0u);
}

TEST(DatabaseManagerBasics, UserSessionStartsLoggedOut) {
  Ostrel::UserSession* session = Ostrel::UserSession::GetInstance();
  EXPECT_EQ(session, Ostrel::g_UserSession);
  EXPECT_EQ(session->loggedIn, 0);
  EXPECT_EQ(session->GetUserName(), "");
  session->userName = "Zoë";
  EXPECT_EQ(Ostrel::UserSession::GetInstance()->GetUserName(), "Zoë");
  Ostrel::UserSession::DestroyInstance();
  EXPECT_EQ(Ostrel::g_UserSession, nullptr);
}

TEST(DatabaseManagerBasics, KernelShutdownDeletesTheManagerAndTheSession) {
  Testing::TestKernel kernel;
  kernel.Initialize();
  DatabaseManager::GetInstance();
  Ostrel::UserSession::GetInstance()->loggedIn = 1;
  kernel.Shutdown();
  EXPECT_EQ(g_DatabaseManager, nullptr);
  EXPECT_EQ(Ostrel::g_UserSession, nullptr);
  // This call creates a new session after the shutdown deleted the old one, which is why the test
  // has to destroy it itself below.
  EXPECT_EQ(Ostrel::UserSession::GetInstance()->loggedIn, 0) << "a new session starts logged out";
  Ostrel::UserSession::DestroyInstance();
}

// The test plays the manager's part and calls the mailbox directly, so neither a worker nor a
// server is involved.
TEST(DatabaseMailboxTest, DrainsInOrderAndResetDropsTheOldGeneration) {
  DatabaseMailbox mailbox;
  mailbox.OnConnectResult(true);
  mailbox.OnQueryResult(true, {"7", "bob"});
  std::vector<DatabaseMailbox::Result> results = mailbox.Drain();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].kind, DatabaseMailbox::Result::kConnect);
  EXPECT_TRUE(results[0].ok);
  EXPECT_EQ(results[1].kind, DatabaseMailbox::Result::kQuery);
  EXPECT_THAT(results[1].cells, ElementsAre("7", "bob"));
  EXPECT_TRUE(mailbox.Drain().empty());

  // Left undrained on purpose: Reset has to discard it and raise the generation by one, and the
  // result put in afterwards must carry the new number.
  mailbox.OnQueryResult(false, {});
  const uint64_t before = mailbox.GetGeneration();
  mailbox.Reset();  // no manager: nothing to withdraw from
  EXPECT_EQ(mailbox.GetGeneration(), before + 1);
  EXPECT_TRUE(mailbox.IsEmpty());
  mailbox.OnConnectResult(false);
  results = mailbox.Drain();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].generation, before + 1);
}

// NULL cells are left out, not handed over as empty strings, so a caller cannot tell from the
// cells alone which column was missing. Queries that may return NULL need care when cells are read
// by position.
TEST_F(DatabaseManagerTest, CellsComeRowByRowWithoutNullsAndInsertsReportNoCells) {
  ConnectA();
  const std::string tag = Tag();
  // Two rows of three columns, one of them NULL: five cells.
  manager_->Query("SELECT 1, NULL, 'a' UNION ALL SELECT 2, 'b', 'c'", &a_);
  Told told = Await(2);
  EXPECT_TRUE(told.ok);
  EXPECT_THAT(told.cells, ElementsAre("1", "a", "2", "b", "c"));
  // The same rows through bound values, which must give the same cells as the plain statement.
  manager_->Query("SELECT ?, NULL, ? UNION ALL SELECT ?, ?, ?", {"1", "a", "2", "b", "c"}, &a_);
  told = Await(3);
  EXPECT_TRUE(told.ok);
  EXPECT_THAT(told.cells, ElementsAre("1", "a", "2", "b", "c"));
  // A cell longer than the first buffer comes whole.
  manager_->Query("SELECT REPEAT('x', 1000), ?", {"y"}, &a_);
  told = Await(4);
  ASSERT_EQ(told.cells.size(), 2u);
  EXPECT_EQ(told.cells[0], std::string(1000, 'x'));

  manager_->Query("INSERT INTO dobs_scores VALUES (0, '" + tag + "plain', 7)", &a_);
  told = Await(5);
  EXPECT_TRUE(told.ok);
  EXPECT_TRUE(told.cells.empty());
  manager_->Query("INSERT INTO dobs_scores VALUES (0, ?, ?)", {tag + "bound", "8"}, &a_);
  told = Await(6);
  EXPECT_TRUE(told.ok);
  EXPECT_TRUE(told.cells.empty());

  // Read back through the admin connection, because the game's account may not select from the
  // scores.
  DbTest::Admin admin(env_);
  ASSERT_EQ(admin.Error(), "");
  EXPECT_EQ(admin.Rows("SELECT name, score FROM dobs_scores WHERE name LIKE '" + tag + "%' ORDER BY id"),
            (std::vector<std::vector<std::string>>{{tag + "plain", "7"}, {tag + "bound", "8"}}));
}

TEST_F(DatabaseManagerTest, FailedStatementsReportFalseAndLogNoText) {
  LogCapture log;
  ConnectA();
  // The game's account may not read the scores.
  manager_->Query("SELECT name FROM dobs_scores", &a_);
  Told told = Await(2);
  EXPECT_FALSE(told.ok);
  EXPECT_TRUE(told.cells.empty());
  // The server's error number reaches the log, but its message is replaced, since it may quote the
  // statement or the account.
  EXPECT_TRUE(log.Contains(ErrorLine("MySQL: 1142: (message withheld)")));
  // Values that do not match the placeholders.
  manager_->Query("SELECT ?, ?", {"only one"}, &a_);
  EXPECT_FALSE(Await(3).ok);
  // Neither failure may cost the connection: a statement after them still runs without a new
  // connect.
  manager_->Query("SELECT 'still connected'", &a_);
  EXPECT_THAT(Await(4).cells, ElementsAre("still connected"));
}

TEST_F(DatabaseManagerTest, RequestsWithoutListenerRunAndCallbacksMayQueueMore) {
  ConnectA();
  const std::string tag = Tag();
  // Without a listener nothing is entered in the journal, so the three entries awaited below are
  // a's connect, b's connect and b's query.
  EXPECT_TRUE(manager_->Query("INSERT INTO dobs_scores VALUES (0, ?, 3)", {tag + "nobody"}, nullptr));
  // A callback queues its next request; it runs in the same pass.
  b_.onConnect = [&](bool ok) {
    // Called on the worker, so queueing from a callback must not wait for the pass that is making
    // the call.
    if (ok) manager_->Query("SELECT 'from the callback'", &b_);
  };
  Connect(b_);
  Await(3);
  EXPECT_EQ(Outcomes(journal_.Entries()), (std::vector<Outcome>{{C, true, 1}, {C, true, 2}, {Q, true, 2}}));
  EXPECT_THAT(journal_.Entries()[2].cells, ElementsAre("from the callback"));
  DbTest::Admin admin(env_);
  // The insert was queued before b's requests, so it has run by the time they are answered; the
  // count shows that it ran exactly once.
  EXPECT_EQ(admin.Scalar("SELECT COUNT(*) FROM dobs_scores WHERE name = '" + tag + "nobody'"), "1");
}

// The server is down for two attempts, then back: the old connect is told again each time,
// everything behind it waits, and the pass after the server's return runs them all in order.
TEST_F(DatabaseManagerTest, ServerDownThenBackRunsTheOldRequestsFirst) {
  ServerSwitch server(env_.port);
  Connect(a_, server.Port());
  Await(1);
  // This request starts another pass, but the pass tries a's failed connect first and stops there.
  // The second entry is therefore a's again, and b has not been told anything yet.
  Connect(b_, server.Port());
  Await(2);
  EXPECT_TRUE(manager_->Query("SELECT 'c'", &c_)) << "a query after a failed connect is accepted";
  Await(3);
  EXPECT_EQ(Outcomes(journal_.Entries()),
            (std::vector<Outcome>{{C, false, 1}, {C, false, 1}, {C, false, 1}}));
  EXPECT_TRUE(Eventually([&] { return manager_->GetQueueLength() == 3; })) << "all three wait";

  server.Up();
  Connect(b_, server.Port());  // b's newer connect takes its older one's place
  // Three failures and the three waiting requests make six entries. Had b's newer connect been
  // added instead of replacing the older one, there would be a seventh.
  Await(6);
  std::vector<Told> all = journal_.Entries();
  EXPECT_EQ(Outcomes(all),
            (std::vector<Outcome>{
                {C, false, 1}, {C, false, 1}, {C, false, 1}, {C, true, 1}, {C, true, 2}, {Q, true, 3}}));
  EXPECT_THAT(all.back().cells, ElementsAre("c"));
  EXPECT_EQ(manager_->GetQueueLength(), 0u);
}

TEST_F(DatabaseManagerTest, RetryQueueStaysBounded) {
  ServerSwitch server(env_.port);
  for (int i = 0; i < 30; ++i) {
    Connect(a_, server.Port());
    EXPECT_LE(manager_->GetQueueLength(), 1u) << "repeated connects of one listener replace each other";
  }
  ASSERT_TRUE(Eventually([&] { return a_.Count() >= 1; }));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(manager_->Query("SELECT 1", &b_));
  // The request being run is not counted in the length. With ten queries waiting it is 10 while
  // a's connect is being tried and 11 while it waits, hence a lower bound here and an upper bound
  // of 1 after Forget.
  EXPECT_GE(manager_->GetQueueLength(), 10u);
  manager_->Forget(&b_);
  EXPECT_LE(manager_->GetQueueLength(), 1u) << "a withdrawn listener's requests are dropped";

  server.Up();
  Connect(a_, server.Port());
  ASSERT_TRUE(Eventually([&] {
    const std::vector<Told> mine = a_.Mine();
    return !mine.empty() && mine.back().ok;
  }));
  ASSERT_TRUE(Eventually([&] { return manager_->GetQueueLength() == 0; }));
  int successes = 0;
  // Adds 1 for a success and 0 for a failure. The number of failures depends on timing and is not
  // checked; more than one success would mean that a replaced connect had still been run.
  for (const Told& told : a_.Mine()) successes += told.ok;
  EXPECT_EQ(successes, 1) << "one login click, one success";
  EXPECT_EQ(b_.Count(), 0u);
}

TEST_F(DatabaseManagerTest, ReconnectClosesTheConnectionItReplaces) {
  DbTest::Admin admin(env_);
  ASSERT_EQ(admin.Error(), "");
  // An account of its own, because the server's process list is counted by user and the tests
  // running in parallel share the game's account.
  const std::string account = Tag() + "acct", password = "pw" + std::to_string(getpid());
  admin.Exec("DROP USER IF EXISTS '" + account + "'@'127.0.0.1'");
  ASSERT_TRUE(admin.Exec("CREATE USER '" + account + "'@'127.0.0.1' IDENTIFIED BY '" + password + "'"))
      << admin.Error();
  const std::string count =
      "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = '" + account + "'";
  // Waits for one connect before asking for the next, so five connections are really opened in
  // turn rather than replaced in the queue.
  for (size_t i = 1; i <= 5; ++i) {
    manager_->Connect(env_.host, account, password, "", &a_, env_.port);
    ASSERT_TRUE(Await(i).ok);
  }
  // Polled, because the server takes a closed connection off its list in its own time. Five
  // successful connects must leave one entry, not five.
  EXPECT_TRUE(Eventually([&] { return admin.Scalar(count) == "1"; }))
      << admin.Scalar(count) << " connections";
  DatabaseManager::DestroyInstance();
  EXPECT_TRUE(Eventually([&] { return admin.Scalar(count) == "0"; })) << "shutdown closes the connection";
  admin.Exec("DROP USER '" + account + "'@'127.0.0.1'");
}

TEST_F(DatabaseManagerTest, SilentServerNeverBlocksTheCaller) {
  LogCapture log;
  SilentServer silent;
  Connect(a_, silent.Port());
  // Goes on only once the worker has reached the silent server, so that the calls below are made
  // while it is really waiting.
  ASSERT_TRUE(Eventually([&] { return silent.Accepted() >= 1; }));
  // The worker waits for the silent server's greeting; the caller's calls return meanwhile.
  Connect(b_, 0);
  EXPECT_TRUE(manager_->Query("SELECT 'queued'", &c_));
  EXPECT_EQ(journal_.Size(), 0u) << "the calls above returned before the worker was done";
  Await(1);
  EXPECT_EQ(Outcomes(journal_.Entries()), (std::vector<Outcome>{{C, false, 1}}));
  EXPECT_TRUE(log.Contains("(ERROR) MySQL: "));
  // The failed connect holds the queue until it is withdrawn; then the real server answers.
  manager_->Forget(&a_);
  // Replaces b's connect, which is still waiting, and wakes the worker. That leaves b's connect
  // and c's query to run, so the journal ends at three entries.
  Connect(b_, 0);
  Await(3);
  EXPECT_EQ(Outcomes(journal_.Entries()), (std::vector<Outcome>{{C, false, 1}, {C, true, 2}, {Q, true, 3}}));
}

TEST_F(DatabaseManagerTest, NothingListeningFailsAndALaterAttemptSucceeds) {
  ClosedPort closed;
  Connect(a_, closed.Port());
  EXPECT_FALSE(Await(1).ok);
  Connect(a_);  // replaces the failed one waiting at the front
  EXPECT_TRUE(Await(2).ok);
  // Zero shows that the failed connect was replaced; had it been kept as well, it would still be
  // waiting.
  EXPECT_EQ(manager_->GetQueueLength(), 0u);
}

TEST_F(DatabaseManagerTest, ServerStoppingMidRunFailsTheQueryAndAReconnectRecovers) {
  ServerSwitch server(env_.port);
  server.Up();
  Connect(a_, server.Port());
  EXPECT_TRUE(Await(1).ok);
  manager_->Query("SELECT 1", &a_);
  EXPECT_TRUE(Await(2).ok);
  server.Down();
  // A failed query is treated differently from a failed connect: its listener is told once and it
  // leaves the queue. "SELECT 2" does not come back after the reconnect, so the run ends with six
  // entries.
  manager_->Query("SELECT 2", &a_);
  EXPECT_FALSE(Await(3).ok);
  Connect(a_, server.Port());
  EXPECT_FALSE(Await(4).ok);
  server.Up();
  // Takes the place of the connect that failed while the server was down.
  Connect(a_, server.Port());
  EXPECT_TRUE(Await(5).ok);
  manager_->Query("SELECT 3", &a_);
  EXPECT_THAT(Await(6).cells, ElementsAre("3"));
  EXPECT_EQ(Outcomes(journal_.Entries()),
            (std::vector<Outcome>{
                {C, true, 1}, {Q, true, 1}, {Q, false, 1}, {C, false, 1}, {C, true, 1}, {Q, true, 1}}));
}

// A connect queued while a pass runs is run in that pass. When it fails, its listener is told
// once: the wake its queueing left is spent, and the failed connect waits for the next request.
TEST_F(DatabaseManagerTest, AFailedConnectQueuedDuringAPassIsAnsweredOnce) {
  ConnectA();
  ClosedPort closed;
  HoldAPass();
  Connect(b_, closed.Port());  // queued while the pass is held in c's callback
  ReleasePass();
  EXPECT_FALSE(Await(3).ok);
  EXPECT_TRUE(Eventually([&] { return manager_->GetQueueLength() == 1; })) << "the failed connect waits";
  // Room for a stray retry to show itself: none may come before the next request.
  std::this_thread::sleep_for(500ms);
  // Still three entries after the pause: a's connect, the query that held the pass, and a single
  // failure for b.
  EXPECT_EQ(Outcomes(journal_.Entries()), (std::vector<Outcome>{{C, true, 1}, {Q, true, 3}, {C, false, 2}}));
  Connect(b_);  // takes the failed one's place
  EXPECT_TRUE(Await(4).ok);
  manager_->Query("SELECT 'after'", &c_);
  EXPECT_THAT(Await(5).cells, ElementsAre("after"));
  EXPECT_EQ(Outcomes(journal_.Entries()),
            (std::vector<Outcome>{{C, true, 1}, {Q, true, 3}, {C, false, 2}, {C, true, 2}, {Q, true, 3}}));
  EXPECT_EQ(manager_->GetQueueLength(), 0u);
}

// A request queued during a pass behind a connect that then fails is left for later; the wake it
// left tries the failed connect again, once, and the request still waits behind it.
TEST_F(DatabaseManagerTest, ARequestLeftBehindAFailedConnectTriesItAgainOnce) {
  ConnectA();
  ClosedPort closed;
  HoldAPass();
  Connect(b_, closed.Port());
  EXPECT_TRUE(manager_->Query("SELECT 'behind'", &a_));
  ReleasePass();
  // The first failure comes from the held pass, the second from the wake that the query left. The
  // query has not been answered after either.
  EXPECT_FALSE(Await(3).ok);
  EXPECT_FALSE(Await(4).ok) << "the query left behind wakes a second attempt";
  EXPECT_TRUE(Eventually([&] { return manager_->GetQueueLength() == 2; })) << "both wait";
  Connect(b_);
  Await(6);
  std::vector<Told> all = journal_.Entries();
  EXPECT_EQ(Outcomes(all),
            (std::vector<Outcome>{
                {C, true, 1}, {Q, true, 3}, {C, false, 2}, {C, false, 2}, {C, true, 2}, {Q, true, 1}}));
  EXPECT_THAT(all.back().cells, ElementsAre("behind"));
}

TEST_F(DatabaseManagerTest, ForgetDropsQueuedRequestsAndSilencesTheRunningOne) {
  SilentServer silent;
  Connect(a_, silent.Port());
  // a's connect must be running, not waiting, before the queries are queued; it is then outside
  // the queue length, which is 3 below and not 4.
  ASSERT_TRUE(Eventually([&] { return silent.Accepted() >= 1; }));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(manager_->Query("SELECT 1", &b_));
  EXPECT_EQ(manager_->GetQueueLength(), 3u);
  manager_->Forget(&b_);
  EXPECT_EQ(manager_->GetQueueLength(), 0u);
  manager_->Forget(&a_);  // its connect is still on the wire: not waited for
  EXPECT_EQ(journal_.Size(), 0u);
  // Waits its turn until the silent connect has given up. The first journal entry must then be
  // c's, since a's failure is no longer reported.
  Connect(c_);
  Await(1);
  EXPECT_EQ(Outcomes(journal_.Entries()), (std::vector<Outcome>{{C, true, 3}}));
  EXPECT_EQ(a_.Count(), 0u);
  EXPECT_EQ(b_.Count(), 0u);
}

TEST_F(DatabaseManagerTest, ForgetWaitsForACallbackUnderWay) {
  std::atomic<bool> inside{false}, finished{false};
  a_.onConnect = [&](bool) {
    inside = true;
    // Keeps the callback running long enough for Forget to be called in the middle of it; finished
    // is set last, so it tells whether Forget waited.
    std::this_thread::sleep_for(300ms);
    finished = true;
  };
  Connect(a_);
  ASSERT_TRUE(Eventually([&] { return inside.load(); }));
  manager_->Forget(&a_);
  EXPECT_TRUE(finished) << "Forget returned while the callback was still running";

  // From inside its own callback, Forget returns at once.
  b_.onConnect = [&](bool) { manager_->Forget(&b_); };
  // Waiting for its own callback to end would block the worker for good. The query below shows
  // that the worker still takes requests afterwards.
  Connect(b_);
  Await(2);
  manager_->Query("SELECT 'after'", &c_);
  EXPECT_THAT(Await(3).cells, ElementsAre("after"));
}

TEST_F(DatabaseManagerTest, MailboxDropsResultsOfAScreenThatLeft) {
  DatabaseMailbox mailbox;
  SilentServer silent;
  manager_->Connect(env_.host, env_.user, env_.password, env_.schema, &mailbox, silent.Port());
  ASSERT_TRUE(Eventually([&] { return silent.Accepted() >= 1; }));
  mailbox.Reset();  // the screen leaves while its connect is on the wire
  ConnectA();       // runs after the silent connect has given up
  // The silent connect ended before a's was run, so an empty mailbox means that its result was
  // dropped, not that it is still to come. The mailbox does not write to the journal.
  EXPECT_TRUE(mailbox.Drain().empty());
  manager_->Connect(env_.host, env_.user, env_.password, env_.schema, &mailbox, env_.port);
  ASSERT_TRUE(Eventually([&] { return !mailbox.IsEmpty(); }));
  std::vector<DatabaseMailbox::Result> results = mailbox.Drain();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].kind, DatabaseMailbox::Result::kConnect);
  EXPECT_TRUE(results[0].ok);
  EXPECT_EQ(results[0].generation, mailbox.GetGeneration());
}

TEST_F(DatabaseManagerTest, ShutdownFinishesThePassInProgress) {
  ConnectA();
  std::atomic<bool> inside{false};
  a_.onQuery = [&](bool, const std::vector<std::string>&) {
    // The callback runs for both queries, but sleeps for the first one alone, which is where the
    // shutdown begins.
    if (inside.exchange(true)) return;
    std::this_thread::sleep_for(200ms);
  };
  manager_->Query("SELECT 'one'", &a_);
  manager_->Query("SELECT 'two'", &a_);
  ASSERT_TRUE(Eventually([&] { return inside.load(); }));
  DatabaseManager::DestroyInstance();
  EXPECT_EQ(g_DatabaseManager, nullptr);
  // The connect and both queries: the second query was queued before the shutdown and is still
  // answered, not discarded.
  ASSERT_EQ(a_.Count(), 3u);
  EXPECT_THAT(a_.Mine()[2].cells, ElementsAre("two"));
}

TEST_F(DatabaseManagerTest, APrivateSchemaHoldsTheTablesAndTheGrants) {
  DbTest::Admin admin(env_);
  ASSERT_EQ(admin.Error(), "");
  std::string name;
  {
    // The schema lasts as long as this block; the count after it checks that it was dropped.
    DbTest::PrivateSchema schema(admin, env_);
    ASSERT_TRUE(schema.Ok()) << admin.Error();
    name = schema.Name();
    ASSERT_TRUE(
        admin.Exec("INSERT INTO `" + name + "`.users (username, password) VALUES ('here', MD5('pw'))"));
    // Connects with the private schema as the default, so the unqualified dobs_scores and
    // dobs_login below are the ones in it.
    manager_->Connect(env_.host, env_.user, env_.password, name, &a_, env_.port);
    ASSERT_TRUE(Await(1).ok);
    manager_->Query("INSERT INTO dobs_scores VALUES (0, ?, 5)", {"only here"}, &a_);
    EXPECT_TRUE(Await(2).ok);
    // The login finds the users of its own schema.
    manager_->Query("CALL dobs_login(?, ?)", {"here", "pw"}, &a_);
    const Told told = Await(3);
    EXPECT_TRUE(told.ok);
    EXPECT_THAT(told.cells, ElementsAre("1", "here"));
    EXPECT_EQ(admin.Scalar("SELECT COUNT(*) FROM `" + name + "`.dobs_scores"), "1");
  }
  EXPECT_EQ(
      admin.Scalar("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '" + name + "'"),
      "0");
}

// A server (or anything between) that passes on a byte a second keeps no request past its
// deadline: not the login's connect, slow from the greeting on or only after it (the TLS
// handshake, the account's check), not an upload on a connection that was quick until then.
TEST_F(DatabaseManagerTest, ASlowServerHoldsNoRequestPastItsDeadline) {
  LogCapture log;
  using Clock = std::chrono::steady_clock;
  // The three seconds are slack for a busy machine. With the 5 s named in the log line below, a
  // request has to be given up within 8 s.
  const auto limit = std::chrono::seconds(DatabaseManager::kDeadlineSeconds) + 3s;
  for (const bool quickGreeting : {false, true}) {
    SCOPED_TRACE(quickGreeting ? "slow after the greeting" : "slow from the start");
    DbTest::SlowRelay relay(env_.port, 1000ms, quickGreeting);
    const size_t before = journal_.Size();
    const auto start = Clock::now();
    Connect(a_, relay.Port());
    EXPECT_FALSE(Await(before + 1).ok);
    EXPECT_LT(Clock::now() - start, limit);
    // At one byte a second, only a few bytes pass before the deadline, so more than 20 shows that
    // the quick greeting did get through and the delay came after it.
    EXPECT_GT(relay.Passed(), quickGreeting ? 20u : 0u) << "the server was answering, slowly";
    manager_->Forget(&a_);  // its failed connect would wait at the front
  }
  EXPECT_TRUE(log.Contains(ErrorLine("MySQL: no answer within 5 s; the request was given up.")));

  // Starts without a pause so that the connect succeeds, and is slowed down afterwards. The two
  // rounds above used entries 1 and 2, so this connect is the third.
  DbTest::SlowRelay slowLater(env_.port, 0ms);
  Connect(b_, slowLater.Port());
  ASSERT_TRUE(Await(3).ok);
  slowLater.SetPause(1000ms);
  auto start = Clock::now();
  manager_->Query("INSERT INTO dobs_scores VALUES (0, ?, ?)", {Tag(), "1"}, &b_);
  EXPECT_FALSE(Await(4).ok);
  EXPECT_LT(Clock::now() - start, limit);
  // The lower limit matters as well: a failure well before the deadline would mean that the
  // request was refused at once and no deadline was tested.
  EXPECT_GE(Clock::now() - start, std::chrono::seconds(DatabaseManager::kDeadlineSeconds) - 1s)
      << "a slow answer is waited for until the deadline";
  // The connection given up is closed: the next statement fails at once.
  start = Clock::now();
  manager_->Query("SELECT 1", &b_);
  EXPECT_FALSE(Await(5).ok);
  EXPECT_LT(Clock::now() - start, 2s);
}

// Closing the game while a connect or a statement is stuck on a slow server takes about a second.
TEST_F(DatabaseManagerTest, ShutdownLeavesARequestStuckOnASlowServerSoon) {
  using Clock = std::chrono::steady_clock;
  // The three places to be stuck: slow from the first byte, slow once the greeting is through, or
  // a connection that was quick until its statement.
  enum Stuck { kGreeting, kAfterGreeting, kStatement };
  for (const Stuck stuck : {kGreeting, kAfterGreeting, kStatement}) {
    SCOPED_TRACE(stuck);
    Journal journal;
    Recorder listener(journal, 1);
    DbTest::SlowRelay relay(env_.port, stuck == kStatement ? 0ms : 1000ms, stuck == kAfterGreeting);
    // The first round gets the manager made in SetUp; the later ones make a new one, since each
    // round destroys its own. The journal and the listener are new in each round and outlive that
    // manager.
    manager_ = DatabaseManager::GetInstance();
    manager_->Connect(env_.host, env_.user, env_.password, env_.schema, &listener, relay.Port());
    size_t told = 0;
    if (stuck == kStatement) {
      ASSERT_TRUE(journal.WaitFor(1));
      ASSERT_TRUE(journal.Entries()[0].ok);
      // The answers given before the request that gets stuck: 1 for the statement, whose connect
      // succeeded, otherwise 0. After the shutdown there must be exactly one more, a failure.
      told = 1;
      relay.SetPause(1000ms);
      manager_->Query("SELECT 'slow'", &listener);
    }
    const size_t passed = relay.Passed();
    ASSERT_TRUE(Eventually([&] { return relay.Passed() > passed + (stuck == kAfterGreeting ? 20 : 0); }))
        << "the answer has begun";
    const auto start = Clock::now();
    DatabaseManager::DestroyInstance();
    // Below the 5 s deadline, so the shutdown has to interrupt the request rather than wait for it
    // to time out.
    EXPECT_LT(Clock::now() - start, 3s);
    ASSERT_EQ(journal.Size(), told + 1) << "the request in progress was finished, as a failure";
    EXPECT_FALSE(journal.Entries().back().ok);
  }
}

TEST_F(DatabaseManagerTest, ConnectionUsesTlsWhenTheServerOffersIt) {
  if (!env_.tls) GTEST_SKIP() << "the test server offers no TLS";
  ConnectA();
  manager_->Query("SHOW SESSION STATUS LIKE 'Ssl_cipher'", &a_);
  Told told = Await(2);
  ASSERT_EQ(told.cells.size(), 2u);
  // The row holds the variable's name and its value; the server leaves the value empty on a
  // connection without TLS.
  EXPECT_NE(told.cells[1], "");
  manager_->Query("SELECT @@character_set_connection", &a_);
  // MySQL's "utf8" holds at most three bytes a character; utf8mb4 also carries the four-byte ones
  // that user names may contain.
  EXPECT_THAT(Await(3).cells, ElementsAre("utf8mb4"));
}

TEST_F(DatabaseManagerTest, LogNeverShowsPasswordsAccountsOrStatements) {
  LogCapture log;
  const std::string pid = std::to_string(getpid());
  // The process id makes these strings distinctive, so finding one in the log cannot be a
  // coincidence.
  const std::string wrongPassword = "Wr0ngSecret" + pid, ghost = "ghost" + pid,
                    ghostPassword = "GhostPw" + pid;
  const std::string statementSecret = "TopSecretStmt" + pid, valueSecret = "ValueSecret" + pid;
  ClosedPort closed;
  Connect(a_, 0, wrongPassword);
  EXPECT_FALSE(Await(1).ok);
  manager_->Connect(env_.host, ghost, ghostPassword, env_.schema, &a_, env_.port);
  EXPECT_FALSE(Await(2).ok);
  Connect(a_, closed.Port());
  EXPECT_FALSE(Await(3).ok);
  Connect(a_);
  EXPECT_TRUE(Await(4).ok);
  // The three statements fail in different ways: bad syntax, a table that does not exist, and a
  // value of the wrong type. The server's own messages for such errors tend to quote the text
  // concerned, which must not reach the log.
  manager_->Query("SELECT '" + statementSecret + "' FROM WHERE", &a_);
  EXPECT_FALSE(Await(5).ok);
  manager_->Query("SELECT ? FROM nowhere" + pid, {valueSecret}, &a_);
  EXPECT_FALSE(Await(6).ok);
  manager_->Query("INSERT INTO dobs_scores VALUES (0, ?, 'not a number " + statementSecret + "')",
                  {valueSecret}, &a_);
  EXPECT_FALSE(Await(7).ok);

  int errors = 0;
  for (const std::string& line : log.Lines()) {
    errors += line.rfind("(ERROR) MySQL: ", 0) == 0;
    for (const std::string& secret : {env_.password, env_.user, wrongPassword, ghost, ghostPassword,
                                      statementSecret, valueSecret, env_.schema, "nowhere" + pid})
      EXPECT_EQ(line.find(secret), std::string::npos) << "the log shows \"" << secret << "\": " << line;
  }
  // Six requests fail: the first three connects and the three statements. At least one logged
  // error for each shows that the search above had lines to look through.
  EXPECT_GE(errors, 6);
}

// Hostile user names go through bound values: none of them logs in, and each is stored as it
// stands, in exactly one new row.
TEST_F(DatabaseManagerTest, BoundValuesResistInjection) {
  DbTest::Admin admin(env_);
  ASSERT_EQ(admin.Error(), "");
  const std::string tag = Tag();
  const std::string user = tag + "user";
  ASSERT_TRUE(admin.Exec("INSERT INTO users (username, password) VALUES ('" + user + "', MD5('right pw'))"))
      << admin.Error();
  // The letter after \xB3 is written as \x64 because a hex escape takes in every hex digit that
  // follows: "\xB3d" would be read as one escape, too large for a char.
  const std::string nonAscii =
      "Zo\xC3\xAB \xC5\x81\xC3\xB3\x64\xC5\xBA \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB2";
  ASSERT_TRUE(
      admin.Exec("INSERT INTO users (username, password) VALUES ('" + tag + nonAscii + "', MD5('pw'))"));
  // Selects by the tag's length, so the rest of the name plays no part in finding the rows.
  const std::string usersQuery = "SELECT idusers, username, password FROM users WHERE LEFT(username, " +
                                 std::to_string(tag.size()) + ") = '" + tag + "' ORDER BY idusers";
  const std::vector<std::vector<std::string>> usersBefore = admin.Rows(usersQuery);
  ASSERT_EQ(usersBefore.size(), 2u);
  const std::string login = "CALL dobs_login(?, ?)";
  ConnectA();
  size_t told = 1;
  // Sends one login and waits for its answer. The counter starts at 1 for the connect and goes up
  // with each request, so the answers must be awaited one at a time.
  auto Login = [&](const std::string& name, const std::string& password) {
    manager_->Query(login, {name, password}, &a_);
    return Await(++told);
  };

  // Among them are quotes, comment marks, backslashes, the LIKE wildcards and a name of over 300
  // characters. The one with a zero byte is given its length, 15, because a string made from the
  // bare literal would end at that byte.
  const std::vector<std::string> hostile = {"' OR '1'='1",
                                            "admin'-- ",
                                            "\\",
                                            "\\' OR 1=1 -- ",
                                            std::string("a\0b' OR 1=1 -- ", 15),
                                            std::string(300, 'x') + "' OR 'x'='x",
                                            nonAscii,
                                            "%",
                                            "_",
                                            "x'; DROP TABLE users; -- "};
  for (const std::string& name : hostile) {
    Told result = Login(name, "' OR '1'='1");
    // A refused login is a statement that succeeds and returns no cells; ok being false would mean
    // that the name had broken the statement.
    EXPECT_TRUE(result.ok) << name;
    EXPECT_TRUE(result.cells.empty()) << "a login row for " << name;
  }
  EXPECT_TRUE(Login(user, "' OR '1'='1").cells.empty());
  EXPECT_TRUE(Login(user + "' -- ", "").cells.empty());
  // The password is right and the name differs from the stored one in upper and lower case alone,
  // so an empty answer shows that names are compared exactly.
  EXPECT_TRUE(
      Login(tag + "ZO\xC3\x8B \xC5\x81\xC3\xB3\x64\xC5\xBA \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB2", "pw")
          .cells.empty());
  // The counterpart to the refusals: with the right name and password the same call does return a
  // row, so the empty answers above mean something.
  Told found = Login(user, "right pw");
  ASSERT_EQ(found.cells.size(), 2u);
  EXPECT_EQ(found.cells[1], user);
  found = Login(tag + nonAscii, "pw");
  ASSERT_EQ(found.cells.size(), 2u);
  EXPECT_EQ(found.cells[1], tag + nonAscii);

  std::vector<std::vector<std::string>> expected;
  for (const std::string& name : hostile) {
    manager_->Query("INSERT INTO dobs_scores VALUES (0, ?, ?)", {tag + name, "42"}, &a_);
    Told result = Await(++told);
    EXPECT_TRUE(result.ok) << name;
    EXPECT_TRUE(result.cells.empty());
    // Compared as hex, so that zero bytes, backslashes and non-ASCII characters are checked byte
    // for byte. The tag in front is what finds the rows again.
    expected.push_back({DbTest::Admin::Hex(tag + name), "42"});
  }
  EXPECT_EQ(admin.Rows("SELECT HEX(name), score FROM dobs_scores WHERE LEFT(name, " +
                       std::to_string(tag.size()) + ") = '" + tag + "' ORDER BY id"),
            expected);
  // Catches a name that changed, added or removed one of this test's users, and fails too if the
  // table itself is gone.
  EXPECT_EQ(admin.Rows(usersQuery), usersBefore) << "the users are as they were";
  admin.Exec("DELETE FROM users WHERE LEFT(username, " + std::to_string(tag.size()) + ") = '" + tag + "'");
}

}  // namespace
