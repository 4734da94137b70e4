// The high-score screen: the rank of the carried score, the name entry and its one row in the
// saved table, the logged-in upload (its statement, its answer, a refused or failed upload
// keeping the local row), answers of an earlier visit dropped, and the characters' launches.

#include "frontend/HighscoreState.h"

#include <deque>
#include <string>
#include <vector>

#include "engine/database/DatabaseMailbox.h"
#include "engine/database/UserSession.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/InputComponent.h"
#include "engine/ui/TextComponent.h"
#include "frontend/MenuScreenFixture.h"
#include "game/GameGlobals.h"
#include "game/HighscoreFile.h"
#include "game/HighscoreTable.h"

namespace {

struct Upload {
  std::string statement;
  std::vector<std::string> values;
};

// Runs the screen without a database: the service's two calls are replaced by lambdas, and a test
// plays the server by handing a result to Mailbox(), which the screen reads in a later frame. The
// table, the user session and g_CarriedScore are process-wide, so set-up and tear-down reset them
// between tests.
class HighscoreStateTest : public Testing::MenuScreenFixture {
 protected:
  void SetUp() override {
    MenuScreenFixture::SetUp();
    scratch_.Texture("PD_OP_WINDOW_01", 512, 512, 0xFFFFFFFF);
    scratch_.Texture("PD_OP_S_LOGO_COGS", 256, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_OP_S_LOGO_COGS", "ANIM ID_LOGO_COGS 80 4 0 0 64 64 0 ID_LOGO_COGS\n");
    for (const char* particles : {"fart", "star", "reincarnation_sparks"})
      scratch_.Particles(particles, "Texture = \"PD_STAR\"");
    const struct {
      const char* key;
      const wchar_t* text;
    } labels[] = {{"LABEL_CONGRATS", L"Well"},       {"LABEL_HIGHSCORE", L"Scores"},
                  {"LABEL_LOCAL_HIGHSCORE", L"In"},  {"LABEL_NOHISCORE", L"Out"},
                  {"LABEL_TYPE_NAME", L"Name"},      {"LABEL_OK", L"OK"},
                  {"LABEL_UPLOADING_SCORE", L"Up"},  {"LABEL_UPLOAD_SUCCESSFUL", L"Sent"},
                  {"LABEL_UPLOAD_FAILED", L"Failed"}};
    for (const auto& label : labels) Ostrel::Labels::GetInstance()->SetLabel(label.key, label.text);
    // An instance left by an earlier test would still hold that test's rows, so the table is
    // rebuilt before it is filled.
    HighscoreTable::DestroyInstance();
    HighscoreTable* table = HighscoreTable::GetInstance();
    table->Load();
    // 1000, 900, ... 100.
    for (int i = 0; i < 10; ++i) table->Insert(i, "row" + std::to_string(i), 1000 - 100 * i);
    Ostrel::UserSession::DestroyInstance();
    // The first call stands for connecting and reports success. The second records the query even
    // when it then refuses it, and reads acceptQueries_ at the moment of the call, so a test has
    // to change the flag before it enters the screen.
    screen_.GetServiceForTesting().SetCallsForTesting(
        [](const ScoreService::Account&, Ostrel::DatabaseResultListener*) { return true; },
        [this](const std::string& statement, const std::vector<std::string>& values,
               Ostrel::DatabaseResultListener*) {
          uploads_.push_back({statement, values});
          return acceptQueries_;
        });
  }
  void TearDown() override {
    MenuScreenFixture::TearDown();
    HighscoreTable::DestroyInstance();
    Ostrel::UserSession::DestroyInstance();
    g_CarriedScore = 0;
  }

  // Fills the session only. Call it before EnterWith, because the screen decides on entering
  // whether to upload or to ask for a name.
  void LogIn(const std::string& name) {
    Ostrel::UserSession* session = Ostrel::UserSession::GetInstance();
    session->loggedIn = 1;
    session->userId = 7;
    session->userName = name;
  }
  // The score reaches the screen through the global, which entering resets to 0, so it has to be
  // set again for each visit.
  void EnterWith(int32_t score) {
    g_CarriedScore = score;
    EnterScreen(&screen_);
  }
  std::wstring Text(const std::string& name) {
    auto* text = dynamic_cast<Ostrel::TextComponent*>(screen_.GetUI()->FindComponent(name));
    return text ? text->GetText() : L"<none>";
  }
  // Null when the screen built no name field, as for a score without a place or a logged-in
  // player.
  Ostrel::InputComponent* NameField() {
    return dynamic_cast<Ostrel::InputComponent*>(screen_.GetUI()->FindComponent("input_name"));
  }
  // The field's left edge is at its x: its middle is half a width to the right.
  void ClickField() {
    Ostrel::InputComponent* field = NameField();
    ASSERT_NE(field, nullptr);
    PointAt(field->x + field->GetWidth() / 2.0f, field->y, true);
  }
  // Characters go to whichever receiver holds the keyboard, so a field must have been given the
  // focus first, with ClickField().
  void Type(const std::wstring& text) {
    for (wchar_t c : text) input_.GetKeyboard()->textReceiver->OnCharacter(c);
  }
  // One frame sees the key down and the next sees it released, so a following call counts as a new
  // press.
  void PressFire() {
    input_.GetKeyboard()->KeyDown(Testing::kKeyFire);
    Frame();
    input_.GetKeyboard()->KeyUp(Testing::kKeyFire);
    Frame();
  }
  // Lets the window grow and the texts fade in, so nothing hit has effects running.
  void Settle() {
    PointAway();
    Run(1200.0);
  }
  std::vector<HighscoreEntry> Rows() { return HighscoreTable::GetInstance()->GetEntries(); }
  // The table as the file on disk holds it.
  std::vector<HighscoreEntry> SavedRows() {
    // Dropping the instance and loading again leaves out a row that was inserted but not saved.
    // Rows() called afterwards reads this reloaded table too.
    HighscoreTable::DestroyInstance();
    HighscoreTable::GetInstance()->Load();
    return Rows();
  }
  // Expects a visit by "bob" with 950, which lands at index 1 between 1000 and 900. It ends by
  // pressing fire, so the next screen is pending afterwards.
  void ExpectFailedUploadKeptLocally() {
    EXPECT_EQ(Text("text"), L"Failed");
    EXPECT_FALSE(CogsVisible());
    EXPECT_TRUE(screen_.CanLeave());
    const std::vector<HighscoreEntry> saved = SavedRows();
    EXPECT_EQ(saved[1].name, "bob");
    EXPECT_EQ(saved[1].score, 950);
    PressFire();
    EXPECT_EQ(PendingScreen(), L"selectlevel");
  }
  Ostrel::DatabaseMailbox* Mailbox() { return screen_.GetMailboxForTesting(); }
  // False for a missing component as well as for a hidden one; only a true result proves that the
  // component exists.
  bool CogsVisible() {
    Ostrel::ComponentBase* cogs = screen_.GetUI()->FindComponent("loading");
    return cogs && cogs->GetSprite()->IsVisible();
  }

  HighscoreState screen_;
  std::vector<Upload> uploads_;
  bool acceptQueries_ = true;
};

TEST_F(HighscoreStateTest, TheRankFollowsTheTableAndTheCarriedScoreIsTaken) {
  // A tie ranks below the row already there: 1000 equals the top row and gets index 1. 101 beats
  // only the last row and gets 9, while 100 ties with that row and finds no place, hence -1.
  const struct {
    int32_t score;
    int32_t rank;
    const wchar_t* header;
  } cases[] = {{1001, 0, L"Well"},   {1000, 1, L"Well"}, {950, 1, L"Well"},  {101, 9, L"Well"},
               {100, -1, L"Scores"}, {0, -1, L"Scores"}, {-5, -1, L"Scores"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    EnterWith(c.score);
    EXPECT_EQ(g_CarriedScore, 0);
    EXPECT_EQ(screen_.GetScore(), c.score);
    EXPECT_EQ(screen_.GetRank(), c.rank);
    EXPECT_EQ(screen_.Qualifies(), c.rank >= 0);
    EXPECT_EQ(Text("header"), c.header);
    EXPECT_EQ(NameField() != nullptr, c.rank >= 0);
    EXPECT_EQ(screen_.GetUI()->FindComponent("ok") != nullptr, c.rank >= 0);
    EXPECT_EQ(screen_.GetUI()->FindComponent("text"), nullptr);
    EXPECT_EQ(screen_.GetUI()->FindComponent("loading"), nullptr);
    EXPECT_TRUE(uploads_.empty());
    ASSERT_EQ(screen_.GetCharacters().size(), static_cast<size_t>(kCharacterCount));
    // The same screen object serves all cases, so each visit is closed before the next one begins.
    LeaveScreen();
  }
}

TEST_F(HighscoreStateTest, ANameTypedAndConfirmedGoesIntoTheSavedTableOnce) {
  EnterWith(950);
  Settle();
  PressFire();
  EXPECT_EQ(PendingScreen(), L"") << "fire waits for the name";
  PointAtComponent("ok", true);
  EXPECT_EQ(PendingScreen(), L"") << "an empty name is not taken";
  EXPECT_EQ(Rows()[1].name, "row1");

  ClickField();
  EXPECT_EQ(screen_.GetFocused(), HighscoreState::kNameField);
  ASSERT_TRUE(NameField()->IsEditing());
  Type(L"A");
  EXPECT_EQ(NameField()->GetText(), L"A");
  Run(200.0);  // the button's shrink from the earlier hover ends
  PointAtComponent("ok");
  EXPECT_EQ(screen_.GetHoverTarget(), HighscoreState::kOk);
  // The repeated clicks arrive after the name has been taken and must not insert it again.
  PointAtComponent("ok", true);
  PointAtComponent("ok", true);
  PointAtComponent("ok", true);
  EXPECT_EQ(PendingScreen(), L"selectlevel");
  const std::vector<HighscoreEntry> saved = SavedRows();
  EXPECT_EQ(saved[0].name, "row0");
  EXPECT_EQ(saved[1].name, "A");
  EXPECT_EQ(saved[1].score, 950);
  EXPECT_EQ(saved[2].name, "row1");
  // Counts over the whole table, so a second copy is noticed at whatever rank it lands.
  int taken = 0;
  for (const HighscoreEntry& row : saved) taken += row.name == "A";
  EXPECT_EQ(taken, 1);
}

TEST_F(HighscoreStateTest, AClickOutsideTheFieldTakesItsFocus) {
  EnterWith(950);
  Settle();
  ClickField();
  EXPECT_EQ(screen_.GetFocused(), HighscoreState::kNameField);
  // The cast turns the field into its receiver base, so both sides compare as the same kind of
  // pointer.
  EXPECT_EQ(input_.GetKeyboard()->textReceiver, static_cast<Ostrel::InputReceiver*>(NameField()));
  PointAt(400.0f, 300.0f, true);
  EXPECT_EQ(screen_.GetFocused(), -1);
  EXPECT_FALSE(NameField()->IsEditing());
  EXPECT_EQ(input_.GetKeyboard()->textReceiver, nullptr);
  // Enter ends the editing itself; the next click outside blurs a field that is done already.
  ClickField();
  NameField()->OnKeyDown(13);
  PointAt(400.0f, 300.0f, true);
  EXPECT_EQ(screen_.GetFocused(), -1);
}

TEST_F(HighscoreStateTest, NobodyLoggedInAndNoPlaceLetsFireLeadOn) {
  EnterWith(50);
  Settle();
  EXPECT_TRUE(screen_.CanLeave());
  PressFire();
  EXPECT_EQ(PendingScreen(), L"selectlevel");
  EXPECT_TRUE(uploads_.empty());
}

TEST_F(HighscoreStateTest, ALoggedInScoreIsKeptLocallyAtOnceAndUploadedWithItsNameBound) {
  // Quotes, a backslash and a piece of SQL: characters that would change the statement if the name
  // were pasted into it.
  const std::string name = "O'Brien \\ \"x\"; DROP TABLE users; --";
  LogIn(name);
  EnterWith(950);
  // The local row is there before anything is clicked.
  EXPECT_EQ(SavedRows()[1].name, FitHighscoreName(name));
  EXPECT_EQ(Rows()[1].score, 950);
  EXPECT_EQ(NameField(), nullptr);
  EXPECT_EQ(Text("text"), L"Up");
  EXPECT_TRUE(CogsVisible());
  ASSERT_EQ(uploads_.size(), 1u);
  EXPECT_EQ(uploads_[0].statement.find(name), std::string::npos);
  EXPECT_EQ(uploads_[0].statement.find("950"), std::string::npos);
  EXPECT_EQ(uploads_[0].values, (std::vector<std::string>{name, "950"}));

  Settle();
  PressFire();
  EXPECT_EQ(PendingScreen(), L"") << "fire waits for the upload's answer";
  // Plays the database's thread: the result only waits in the mailbox until the next frame's
  // update picks it up.
  Mailbox()->OnQueryResult(true, {});
  EXPECT_TRUE(CogsVisible()) << "the answer shows in the next update, not on the database's thread";
  Frame();
  EXPECT_FALSE(CogsVisible());
  EXPECT_EQ(Text("text"), L"Sent");
  PressFire();
  EXPECT_EQ(PendingScreen(), L"selectlevel");
}

// A failed answer, or a query the database manager refuses (no connection): either way the
// failure shows, the local row stays and "fire" leads on.
TEST_F(HighscoreStateTest, AFailedUploadKeepsTheLocalRowAndLetsFireLeadOn) {
  LogIn("bob");
  EnterWith(950);
  EXPECT_FALSE(screen_.CanLeave());
  Mailbox()->OnQueryResult(false, {});
  Frame();
  ExpectFailedUploadKeptLocally();
}

TEST_F(HighscoreStateTest, ARefusedUploadShowsTheFailureAtOnce) {
  // Set before entering because the query is made on entry. No frame runs before the checks, so
  // the failure has to show without an update.
  acceptQueries_ = false;
  LogIn("bob");
  EnterWith(950);
  ExpectFailedUploadKeptLocally();
}

// An upload that nothing answers (a server or a queue that holds it) fails after the wait, and
// an answer that comes later changes nothing.
TEST_F(HighscoreStateTest, AnUnansweredUploadFailsAfterTheWaitAndFireLeadsOn) {
  LogIn("bob");
  EnterWith(950);
  // Stops 100 ms short of the limit, where the upload must still be pending; the 200 ms run
  // further down then crosses it.
  Run(HighscoreState::kUploadWait - 100.0);
  EXPECT_FALSE(screen_.CanLeave());
  EXPECT_EQ(Text("text"), L"Up");
  PressFire();
  EXPECT_EQ(PendingScreen(), L"");
  Run(200.0);
  ASSERT_TRUE(screen_.CanLeave());
  // A success that comes after the limit must not turn "Failed" into "Sent".
  Mailbox()->OnQueryResult(true, {});
  Frame();
  ExpectFailedUploadKeptLocally();
}

TEST_F(HighscoreStateTest, ALoggedInScoreWithoutAPlaceIsUploadedOnly) {
  LogIn("bob");
  EnterWith(50);
  EXPECT_EQ(Text("header"), L"Scores");
  // 50 is below the lowest row's 100, so the last saved row has to be the old one.
  EXPECT_EQ(SavedRows()[9].name, "row9");
  ASSERT_EQ(uploads_.size(), 1u);
  EXPECT_EQ(uploads_[0].values, (std::vector<std::string>{"bob", "50"}));
}

TEST_F(HighscoreStateTest, AnAnswerOfAnEarlierVisitIsDropped) {
  LogIn("bob");
  EnterWith(950);
  // No frame runs before the screen is left, so this answer is still unread when the second visit
  // starts. If it survived, the new upload would show "Sent" without having been answered.
  Mailbox()->OnQueryResult(true, {});
  LeaveScreen();
  EnterWith(850);
  Frames(3);
  EXPECT_EQ(Text("text"), L"Up");
  EXPECT_TRUE(CogsVisible());
  EXPECT_FALSE(screen_.CanLeave());
}

TEST_F(HighscoreStateTest, TheCharactersAreThrownInTurnFromTheBottomEdge) {
  // The five timers start at 0, 0.2, 0.4, 0.6 and 0.8 of 1500 ms.
  std::deque<int> starts = {0, 6553, 13107, 19660, 26214};
  // The queued values are used up first, one per draw, and set the five timers; later draws fall
  // back to nextRandom_. 26214 of 32767 is 0.8, which gives the last timer 0.8 * 1500 = 1200 ms.
  Ostrel::SetRandomSource([&starts, this] {
    if (starts.empty()) return nextRandom_;
    const int value = starts.front();
    starts.pop_front();
    return value;
  });
  nextRandom_ = 0x7FFF;
  EnterWith(50);
  EXPECT_EQ(screen_.GetNextCharacter(), 0);
  EXPECT_NEAR(screen_.GetLaunchTimer(4), 1200.0, 1.0);
  // The last timer is the furthest along: 1200 + 3000 = 4200 ms, still under 4500. The next 400 ms
  // bring it to 4600 and launch one character, while the fourth timer stands at 900 + 3400 = 4300.
  Run(3000.0);
  EXPECT_EQ(screen_.GetNextCharacter(), 0) << "nothing before the first timer passes 4500 ms";
  Run(400.0);
  EXPECT_EQ(screen_.GetNextCharacter(), 1);
  Ostrel::ImageComponent* first = screen_.GetCharacters()[0];
  // Every draw is 1: the right edge, 400 below the top of the range, mirrored, tilted 25 degrees.
  EXPECT_LT(first->y, -400.0f + 0.44f * 500.0f);
  EXPECT_GT(first->velocityY, 0.43f);
  EXPECT_TRUE(first->GetFlip());
  EXPECT_FLOAT_EQ(first->rotation, 25.0f);
  EXPECT_EQ(first->GetDelay(), 100) << "the delay it plays at, not the strip's";
  EXPECT_TRUE(first->IsPlaying());
  // 4600 ms have now passed since entering, so even the timer that started at 0 has crossed 4500
  // and all five have launched once.
  Run(1200.0);
  EXPECT_EQ(screen_.GetNextCharacter(), 5);
  Run(4500.0);
  EXPECT_EQ(screen_.GetNextCharacter(), 2) << "the eighth launch wraps to the first character";
}

}  // namespace
