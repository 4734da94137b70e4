// The high-score screen's upload against the run's real MariaDB server (skipped without
// PD_TEST_DB_*): the row arrives with the name exactly as the session holds it, and an upload
// the server cannot take (it stopped, nothing listens any more, or it answers too slowly) keeps
// the local row.

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/database/DatabaseManager.h"
#include "engine/database/DatabaseTestSupport.h"
#include "engine/database/UserSession.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/TextComponent.h"
#include "frontend/HighscoreState.h"
#include "frontend/MenuScreenFixture.h"
#include "game/GameGlobals.h"
#include "game/HighscoreFile.h"
#include "game/HighscoreTable.h"

namespace {

// Runs the real screen against a real server: LogInAs leaves a live connection and a filled
// session, Upload enters the screen and waits, and admin_ looks at the stored rows over a
// connection of its own.
class HighscoreOnlineTest : public Testing::MenuScreenFixture {
 protected:
  // A skip here still lets TearDown run, which is why TearDown tests admin_ before it touches
  // anything else.
  void SetUp() override {
    if (!DbTest::GetServer(env_)) GTEST_SKIP() << DbTest::kNoServer;
    MenuScreenFixture::SetUp();
    scratch_.Texture("PD_OP_WINDOW_01", 512, 512, 0xFFFFFFFF);
    scratch_.Texture("PD_OP_S_LOGO_COGS", 256, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_OP_S_LOGO_COGS", "ANIM ID_LOGO_COGS 80 4 0 0 64 64 0 ID_LOGO_COGS\n");
    for (const char* particles : {"fart", "star", "reincarnation_sparks"})
      scratch_.Particles(particles, "Texture = \"PD_STAR\"");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_UPLOADING_SCORE", L"Up");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_UPLOAD_SUCCESSFUL", L"Sent");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_UPLOAD_FAILED", L"Failed");
    HighscoreTable::DestroyInstance();
    HighscoreTable::GetInstance()->Load();  // ten rows of 0
    admin_ = std::make_unique<DbTest::Admin>(env_);
    ASSERT_EQ(admin_->Error(), "");
    // Other test programs upload to the same server at the same time: this one's scores are its own.
    base_ = 1000000 + 20 * (static_cast<int32_t>(getpid()) % 100000);
  }
  // Returns the count as the text the server sent, so callers compare with "0" and not with a
  // number.
  std::string Count(int32_t score) {
    return admin_->Scalar("SELECT COUNT(*) FROM dobs_scores WHERE score = " + std::to_string(score));
  }
  // The screen is left before the database manager goes away, and the manager before the rest of
  // the fixture. The DELETE covers this process's twenty scores, base_ to base_ + 19, so a test
  // must keep its uploads inside that range; process id 4242 gives 1084840 to 1084859.
  void TearDown() override {
    if (!admin_) return;
    if (entered_) LeaveScreen();
    Ostrel::DatabaseManager::DestroyInstance();
    MenuScreenFixture::TearDown();
    HighscoreTable::DestroyInstance();
    Ostrel::UserSession::DestroyInstance();
    g_CarriedScore = 0;
    admin_->Exec("DELETE FROM dobs_scores WHERE score BETWEEN " + std::to_string(base_) + " AND " +
                 std::to_string(base_ + 19));
  }

  // The connection a login leaves behind, and the session it fills.
  void LogInAs(const std::string& name, int port = 0) {
    // The recorder lives only in this function, so the manager must forget it before the return or
    // it would keep a dangling listener. A failed ASSERT in here ends only this helper, not the
    // calling test.
    DbTest::Journal journal;
    DbTest::Recorder recorder(journal, 1);
    Ostrel::DatabaseManager* manager = Ostrel::DatabaseManager::GetInstance();
    manager->Connect(env_.host, env_.user, env_.password, env_.schema, &recorder, port ? port : env_.port);
    ASSERT_TRUE(journal.WaitFor(1));
    ASSERT_TRUE(recorder.Mine()[0].ok);
    manager->Forget(&recorder);
    Ostrel::UserSession* session = Ostrel::UserSession::GetInstance();
    session->loggedIn = 1;
    session->userId = 5;
    session->userName = name;
  }
  // Enters with the score and runs frames until the upload has been answered.
  void Upload(int32_t score) {
    g_CarriedScore = score;
    EnterScreen(&screen_);
    // The answer arrives in real time from the server, so the loop sleeps between frames and gives
    // up at a wall-clock deadline instead of after a fixed number of frames.
    const auto end = std::chrono::steady_clock::now() + DbTest::kGenerousWait;
    while (!screen_.CanLeave() && std::chrono::steady_clock::now() < end) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(screen_.CanLeave());
  }
  std::wstring Text() {
    auto* text = dynamic_cast<Ostrel::TextComponent*>(screen_.GetUI()->FindComponent("text"));
    return text ? text->GetText() : L"<none>";
  }
  // Dropping the singleton first forces the rows to be read back from the file, so a row that
  // existed only in memory would not be found.
  std::vector<HighscoreEntry> SavedRows() {
    HighscoreTable::DestroyInstance();
    HighscoreTable::GetInstance()->Load();
    return HighscoreTable::GetInstance()->GetEntries();
  }

  DbTest::ServerEnv env_;
  std::unique_ptr<DbTest::Admin> admin_;
  int32_t base_ = 0;
  HighscoreState screen_;
};

TEST_F(HighscoreOnlineTest, TheUploadStoresTheNameExactly) {
  // The names cover quotes, SQL comment marks, a backslash, multi-byte UTF-8, a complete DELETE
  // statement and a length of 300 characters. Each must arrive as plain data, byte for byte.
  const std::string names[] = {"alice",
                               "O'Brien",
                               "' OR '1'='1",
                               "admin'-- ",
                               "back\\slash",
                               "Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC",
                               "x'); DELETE FROM dobs_scores; --",
                               std::string(300, 'n')};
  int32_t score = base_;
  for (const std::string& name : names) {
    SCOPED_TRACE(DbTest::Admin::Hex(name));
    // A fresh manager makes every name go through a connection of its own.
    Ostrel::DatabaseManager::DestroyInstance();
    LogInAs(name);
    Upload(++score);
    EXPECT_EQ(Text(), L"Sent");
    // The scores run from base_ + 1 to base_ + 8, so the score alone picks out each row. Comparing
    // in hex checks the stored bytes, whatever character set the admin connection uses.
    const std::vector<std::vector<std::string>> rows =
        admin_->Rows("SELECT HEX(name), score FROM dobs_scores WHERE score = " + std::to_string(score));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], DbTest::Admin::Hex(name));
    LeaveScreen();
  }
  // Counting at the end shows that no later name, such as the one holding a DELETE, removed an
  // earlier row.
  EXPECT_EQ(admin_->Scalar("SELECT COUNT(*) FROM dobs_scores WHERE score BETWEEN " + std::to_string(base_) +
                           " AND " + std::to_string(base_ + 19)),
            std::to_string(std::size(names)));
}

TEST_F(HighscoreOnlineTest, AServerThatStoppedFailsTheUploadAndTheLocalRowStays) {
  DbTest::ServerSwitch server(env_.port);
  server.Up();
  // Logging in through the switch's port lets Down cut this connection while admin_, which uses
  // the ordinary settings, can still count rows.
  LogInAs("carol", server.Port());
  server.Down();  // the server stops: the connection is cut and nothing listens any more
  Upload(base_ + 15);
  EXPECT_EQ(Text(), L"Failed");
  EXPECT_FALSE(screen_.GetUI()->FindComponent("loading")->GetSprite()->IsVisible());
  EXPECT_EQ(Count(base_ + 15), "0");
  const std::vector<HighscoreEntry> saved = SavedRows();
  // The table starts as ten rows of 0, so the score takes first place.
  EXPECT_EQ(saved[0].name, "carol");
  EXPECT_EQ(saved[0].score, base_ + 15);
}

// The connection was quick at the login, and passes on a byte a second now: the upload fails
// in time and "fire" leads on.
TEST_F(HighscoreOnlineTest, ASlowServerFailsTheUploadInTimeAndTheLocalRowStays) {
  DbTest::SlowRelay server(env_.port, std::chrono::milliseconds(0));
  LogInAs("erin", server.Port());
  server.SetPause(std::chrono::milliseconds(1000));
  const auto start = std::chrono::steady_clock::now();
  Upload(base_ + 16);
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::seconds(Ostrel::DatabaseManager::kDeadlineSeconds + 3));
  EXPECT_EQ(Text(), L"Failed");
  EXPECT_EQ(SavedRows()[0].name, "erin");
}

TEST_F(HighscoreOnlineTest, WithoutAnyConnectionTheUploadFailsAtOnceAndTheLocalRowStays) {
  Ostrel::UserSession* session = Ostrel::UserSession::GetInstance();
  session->loggedIn = 1;
  session->userName = "dave";
  // Nothing reaches the server here, so the score need not come from this process's range.
  g_CarriedScore = 555;
  EnterScreen(&screen_);
  // Checked without running a frame: the refusal has to show during Enter itself.
  EXPECT_TRUE(screen_.CanLeave());
  EXPECT_EQ(Text(), L"Failed");
  EXPECT_EQ(SavedRows()[0].name, "dave");
}

}  // namespace
