// The login screen against the run's real MariaDB server (skipped without PD_TEST_DB_*): a
// correct login fills the session from the server's row, a wrong password or a hostile name
// logs nobody in, a server that is down, silent or slow shows "unavailable" without holding a
// frame or the player for long,
// and the next attempt works once it is back.

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/database/DatabaseManager.h"
#include "engine/database/DatabaseTestSupport.h"
#include "engine/database/UserSession.h"
#include "engine/settings/Settings.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/InputComponent.h"
#include "engine/ui/TextComponent.h"
#include "frontend/LoginState.h"
#include "frontend/MenuScreenFixture.h"
#include "support/LogCapture.h"

namespace {

class LoginOnlineTest : public Testing::MenuScreenFixture {
 protected:
  void SetUp() override {
    // The skip returns before the base fixture is set up and before admin_ exists, and GoogleTest
    // still calls TearDown afterwards; that is why TearDown starts by checking admin_.
    if (!DbTest::GetServer(env_)) GTEST_SKIP() << DbTest::kNoServer;
    MenuScreenFixture::SetUp();
    scratch_.Texture("PD_OP_WINDOW_01", 512, 512, 0xFFFFFFFF);
    scratch_.Texture("PD_OP_S_LOGO_COGS", 256, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_OP_S_LOGO_COGS", "ANIM ID_LOGO_COGS 80 4 0 0 64 64 0 ID_LOGO_COGS\n");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_LOGIN", L"Log");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_SERVER_UNAVAILABLE", L"Down");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_LOGIN_FAILED", L"Wrong");
    // The session is a singleton that outlives a test, so it is dropped here to start with nobody
    // logged in.
    Ostrel::UserSession::DestroyInstance();
    admin_ = std::make_unique<DbTest::Admin>(env_);
    ASSERT_EQ(admin_->Error(), "");
    // Other test programs use the same server at the same time: this one's users carry its tag.
    tag_ = std::to_string(getpid());
    alice_ = "alice" + tag_;
    // The table holds MD5 digests, matching the MD5(?) in the lookup's statement; a plain password
    // stored here would never match.
    ASSERT_TRUE(admin_->Exec("INSERT INTO users (username, password) VALUES ('admin" + tag_ +
                             "', MD5('Adm1nPass')), ('" + alice_ + "', MD5('Wonder1and'))"));
    // The server assigns the id, so it is read back for comparison with the one the login stores.
    aliceId_ = std::stoi(admin_->Scalar("SELECT idusers FROM users WHERE username = '" + alice_ + "'"));
    UsePort(env_.port);
  }
  void TearDown() override {
    if (!admin_) return;
    // The order matters: the screen leaves first, withdrawing from the manager while that still
    // exists, and the singletons go after it. The rows are deleted last, over the admin
    // connection.
    if (entered_) LeaveScreen();
    Ostrel::DatabaseManager::DestroyInstance();
    MenuScreenFixture::TearDown();
    Ostrel::Settings::DestroyInstance();
    Ostrel::UserSession::DestroyInstance();
    admin_->Exec("DELETE FROM users WHERE username IN ('admin" + tag_ + "', '" + alice_ + "')");
  }
  // Widens char by char, which is enough because the name is "alice" and the digits of the process
  // id.
  std::wstring Alice() const { return std::wstring(alice_.begin(), alice_.end()); }

  void UsePort(int port) {
    Ostrel::Settings* settings = Ostrel::Settings::GetInstance();
    settings->Clear();
    settings->LoadText("db_host = " + env_.host + "\ndb_user = " + env_.user +
                           "\ndb_password = " + env_.password + "\ndb_schema = " + env_.schema +
                           "\ndb_port = " + std::to_string(port) + "\n",
                       "test");
  }
  Ostrel::InputComponent* Field(const char* name) {
    return dynamic_cast<Ostrel::InputComponent*>(screen_.GetUI()->FindComponent(name));
  }
  void Fill(const char* name, const std::wstring& text) {
    Ostrel::InputComponent* field = Field(name);
    ASSERT_NE(field, nullptr);
    PointAt(field->x + field->GetWidth() / 2.0f, field->y, true);
    for (wchar_t c : text) input_.GetKeyboard()->textReceiver->OnCharacter(c);
  }
  void EnterSettled() {
    EnterScreen(&screen_);
    PointAway();
    Run(1200.0);
  }
  std::wstring Notice() {
    auto* text = dynamic_cast<Ostrel::TextComponent*>(screen_.GetUI()->FindComponent("notif"));
    return text ? text->GetText() : L"<none>";
  }
  bool CogsVisible() { return screen_.GetUI()->FindComponent("loading")->GetSprite()->IsVisible(); }
  // Clicks "login" and runs frames (the database answers on its own thread meanwhile) until the
  // request is over; the cogs turn exactly while it runs.
  void LogIn() {
    // The click's own input pass starts the request: the cogs turn before any answer is read
    // (a refused connect can be answered before that frame's update).
    const Ostrel::Vector3 at = screen_.GetUI()->FindComponent("login")->GetSprite()->GetPosition();
    Ostrel::Mouse* mouse = input_.GetMouse();
    mouse->x = static_cast<int32_t>(at.x);
    mouse->y = static_cast<int32_t>(at.y);
    mouse->pressed[0] = 1;
    screen_.HandleInput(&input_);
    ASSERT_TRUE(CogsVisible());
    ASSERT_NE(screen_.GetPhase(), LoginState::Phase::kIdle);
    Frame();
    const auto end = std::chrono::steady_clock::now() + DbTest::kGenerousWait;
    while (screen_.GetPhase() != LoginState::Phase::kIdle && std::chrono::steady_clock::now() < end) {
      EXPECT_TRUE(CogsVisible());
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(screen_.GetPhase(), LoginState::Phase::kIdle);
    EXPECT_FALSE(CogsVisible());
  }
  // One lookup as the screen makes it, run on the manager after a connect of its own.
  std::vector<DbTest::Told> RunLookup(const std::string& user, const std::string& password) {
    DbTest::Journal journal;
    DbTest::Recorder recorder(journal, 1);
    Ostrel::DatabaseManager* manager = Ostrel::DatabaseManager::GetInstance();
    manager->Connect(env_.host, env_.user, env_.password, env_.schema, &recorder, env_.port);
    EXPECT_TRUE(journal.WaitFor(1));
    const LoginState::Lookup lookup = LoginState::MakeLookup(user, password);
    EXPECT_TRUE(manager->Query(lookup.statement, lookup.values, &recorder));
    EXPECT_TRUE(journal.WaitFor(2));
    manager->Forget(&recorder);
    return recorder.Mine();
  }

  DbTest::ServerEnv env_;
  std::unique_ptr<DbTest::Admin> admin_;
  std::string tag_, alice_;
  int aliceId_ = 0;
  LoginState screen_;
};

TEST_F(LoginOnlineTest, TheRightPasswordLogsInAsTheServerSays) {
  Testing::LogCapture log;
  EnterSettled();
  Fill("username", Alice());
  Fill("passw", L"Wonder1and");
  LogIn();
  Ostrel::UserSession* session = Ostrel::UserSession::GetInstance();
  EXPECT_EQ(session->loggedIn, 1);
  EXPECT_EQ(session->userId, aliceId_);
  EXPECT_EQ(session->userName, alice_);
  EXPECT_EQ(PendingScreen(), L"mainmenu");
  EXPECT_EQ(Notice(), L"");
  // Neither the player's password nor the account's own may turn up in a log line, even on a login
  // that succeeds.
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("Wonder1and"), std::string::npos) << line;
    EXPECT_EQ(line.find(env_.password), std::string::npos) << line;
  }
}

TEST_F(LoginOnlineTest, AWrongPasswordOrAnUnknownNameLogsNobodyIn) {
  // Wrong case counts as wrong on both sides: "Wonder1anD" has another digest than "Wonder1and",
  // and the capitalised name must not find alice's row either.
  const struct {
    const wchar_t* user;
    const wchar_t* password;
  } cases[] = {{L"", L"Wonder1anD"}, {L"", L"wonder"}, {L"A", L"Wonder1and"}, {L"bob", L"Wonder1and"}};
  for (const auto& c : cases) {
    // "" stands for alice's name, "A" for it with a capital.
    std::wstring user = c.user;
    // Alice's name carries the process id and is known only at run time, so the table holds
    // markers that are replaced here.
    if (user.empty()) user = Alice();
    if (user == L"A") user = L"A" + Alice().substr(1);
    SCOPED_TRACE(std::string(user.begin(), user.end()));
    EnterSettled();
    Fill("username", user);
    Fill("passw", c.password);
    LogIn();
    EXPECT_EQ(Notice(), L"Wrong");
    EXPECT_EQ(Ostrel::UserSession::GetInstance()->loggedIn, 0);
    EXPECT_EQ(PendingScreen(), L"");
    LeaveScreen();
  }
}

// The fields take letters and digits only, but the statement must hold whatever they are given.
TEST_F(LoginOnlineTest, HostileNamesAndPasswordsFindNoUser) {
  // The length is given because a string built from a plain literal would end at the NUL. The
  // password below does the same: ten characters and the NUL make 11.
  const std::string nul = alice_ + std::string("\0x", 2);
  // The rows try to end a quoted value, comment out the rest, escape a closing quote, close the
  // MD5 parenthesis or cut the text at a NUL. Sent as values for the two placeholders they are
  // just names and passwords that match no row.
  const struct {
    std::string user;
    std::string password;
  } cases[] = {{"' OR '1'='1", "' OR '1'='1"},
               {"admin'-- ", "x"},
               {"admin' #", "x"},
               {alice_ + "\\", "Wonder1and"},
               {alice_ + "\\' OR 1=1 -- ", "x"},
               {nul, "Wonder1and"},
               {alice_, std::string("Wonder1and\0", 11)},
               {std::string(300, 'a'), std::string(300, 'b')},
               {"\xC3\xA4lice \xE6\x97\xA5\xE6\x9C\xAC", "Wonder1and"},
               {alice_, "') OR ('1'='1"},
               {alice_ + "\"; DROP TABLE users; --", "x"}};
  for (const auto& c : cases) {
    // Hex keeps NUL and non-ASCII bytes readable in a failure message.
    SCOPED_TRACE(DbTest::Admin::Hex(c.user));
    const std::vector<DbTest::Told> told = RunLookup(c.user, c.password);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[0].ok);
    EXPECT_EQ(told[1].kind, DbTest::Told::kQuery);
    EXPECT_TRUE(told[1].cells.empty()) << told[1].cells.size() << " cells";
  }
  // Shows that the table and alice's row survived the inputs above, the DROP TABLE one included.
  EXPECT_EQ(admin_->Scalar("SELECT COUNT(*) FROM users WHERE username = '" + alice_ + "'"), "1");
  // And the lookup itself finds the right row.
  const std::vector<DbTest::Told> told = RunLookup(alice_, "Wonder1and");
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1].cells, (std::vector<std::string>{std::to_string(aliceId_), alice_}));
}

TEST_F(LoginOnlineTest, AServerThatIsDownSaysSoAndALaterTryWorksOnceItIsBack) {
  // The switch starts in the down state, and its port stays the same after Up(), so the settings
  // need no change between the two attempts.
  DbTest::ServerSwitch server(env_.port);
  UsePort(server.Port());
  EnterSettled();
  Fill("username", Alice());
  Fill("passw", L"Wonder1and");
  LogIn();
  EXPECT_EQ(Notice(), L"Down");
  EXPECT_EQ(Ostrel::UserSession::GetInstance()->loggedIn, 0);
  // The form keeps its contents after a failure, which lets the second LogIn below click again
  // without filling the fields.
  EXPECT_EQ(Field("username")->GetText(), Alice());

  server.Up();
  LogIn();
  EXPECT_EQ(Ostrel::UserSession::GetInstance()->loggedIn, 1);
  EXPECT_EQ(Ostrel::UserSession::GetInstance()->userId, aliceId_);
  EXPECT_EQ(PendingScreen(), L"mainmenu");
}

TEST_F(LoginOnlineTest, ASilentServerKeepsTheCogsTurningThenSaysItIsUnavailable) {
  // Unlike a server that is down, this one leaves the client waiting, so the end comes from the
  // client's timeout. That timeout has to be shorter than kGenerousWait, or LogIn fails on its
  // deadline.
  DbTest::SilentServer server;
  UsePort(server.Port());
  EnterSettled();
  Fill("username", Alice());
  Fill("passw", L"Wonder1and");
  // Frames keep coming while the server says nothing; the client's timeout ends the wait.
  LogIn();
  EXPECT_EQ(Notice(), L"Down");
  EXPECT_EQ(Ostrel::UserSession::GetInstance()->loggedIn, 0);
}

// A server (or anything between) that passes on a byte a second: the login gives up in time.
TEST_F(LoginOnlineTest, ASlowServerEndsTheLoginInTime) {
  DbTest::SlowRelay server(env_.port, std::chrono::milliseconds(1000));
  UsePort(server.Port());
  EnterSettled();
  Fill("username", Alice());
  Fill("passw", L"Wonder1and");
  const auto start = std::chrono::steady_clock::now();
  LogIn();
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::seconds(Ostrel::DatabaseManager::kDeadlineSeconds + 3));
  EXPECT_GT(server.Passed(), 0u) << "the server was answering, slowly";
  EXPECT_EQ(Notice(), L"Down");
  EXPECT_EQ(Ostrel::UserSession::GetInstance()->loggedIn, 0);
}

TEST_F(LoginOnlineTest, BackDuringARequestLeavesAndItsAnswerReachesNothing) {
  DbTest::SilentServer server;
  UsePort(server.Port());
  EnterSettled();
  Fill("username", Alice());
  Fill("passw", L"Wonder1and");
  PointAtComponent("login", true);
  ASSERT_TRUE(CogsVisible());
  Tap(Testing::kKeyBack);
  EXPECT_EQ(PendingScreen(), L"optionsstate");
  LeaveScreen();  // Forget: the answer after this goes nowhere
  // The first requested switch stands, so "optionsstate" has to be cleared before a later login
  // can ask for "mainmenu".
  screen_.SetPendingEvent(nullptr);
  UsePort(env_.port);
  EnterSettled();
  // The new visit must start idle, with nothing carried over from the request that was abandoned.
  EXPECT_FALSE(CogsVisible());
  Fill("username", Alice());
  Fill("passw", L"Wonder1and");
  LogIn();
  EXPECT_EQ(PendingScreen(), L"mainmenu");
}

}  // namespace
