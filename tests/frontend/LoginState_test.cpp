// The login screen headless, with the database calls recorded: the hover and click table, the
// two fields' focus and what they take, the gates on "login", the result table of the lookup,
// "back" during a request, and answers after Leave dropped.

#include "frontend/LoginState.h"

#include <string>
#include <vector>

#include "engine/database/DatabaseMailbox.h"
#include "engine/database/UserSession.h"
#include "engine/settings/Settings.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/InputComponent.h"
#include "engine/ui/TextComponent.h"
#include "frontend/MenuScreenFixture.h"
#include "game/GameGlobals.h"
#include "support/LogCapture.h"

namespace {

// Drives the login screen through a headless fixture, with the database and the browser replaced
// by lambdas that record each call. A test fills the fields with simulated clicks and characters,
// clicks "login", and then plays the database itself by posting answers into the screen's mailbox.
// A following Frame() lets the screen act on them, first starting the lookup, then ending in a
// switch of screen or a notice. The settings, the user session and g_OpenOptionsOnHiscores are
// process-wide, so SetUp and TearDown reset them around each test.
struct Lookup {
  std::string statement;
  std::vector<std::string> values;
};

class LoginStateTest : public Testing::MenuScreenFixture {
 protected:
  void SetUp() override {
    MenuScreenFixture::SetUp();
    scratch_.Texture("PD_OP_WINDOW_01", 512, 512, 0xFFFFFFFF);
    scratch_.Texture("PD_OP_S_LOGO_COGS", 256, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_OP_S_LOGO_COGS", "ANIM ID_LOGO_COGS 80 4 0 0 64 64 0 ID_LOGO_COGS\n");
    const struct {
      const char* key;
      const wchar_t* text;
    } labels[] = {{"LABEL_LOGIN", L"Log"},
                  {"LABEL_USERNAME", L"User"},
                  {"LABEL_PASSWORD", L"Pass"},
                  {"LABEL_REGISTER", L"Register"},
                  {"LABEL_SERVER_UNAVAILABLE", L"Down"},
                  {"LABEL_LOGIN_FAILED", L"Wrong"}};
    // The texts differ from one another, so "Down" and "Wrong" in a notice tell a server failure
    // from a refused login.
    for (const auto& label : labels) Ostrel::Labels::GetInstance()->SetLabel(label.key, label.text);
    Ostrel::Settings* settings = Ostrel::Settings::GetInstance();
    // Cleared first so that no key from elsewhere survives beside the ones loaded here.
    settings->Clear();
    settings->LoadText(
        "db_host = 127.0.0.1\ndb_user = plonks\ndb_password = Secr3tPw\ndb_schema = scores\ndb_port = 3307\n"
        "url_score_service = https://scores.example.org/\n",
        "test");
    // A login made by an earlier test would otherwise still count in this one.
    Ostrel::UserSession::DestroyInstance();
    g_OpenOptionsOnHiscores = 0;
    // Returning true only says that the connect was started. Its result arrives when a test calls
    // OnConnectResult on the mailbox, which is why the listener goes unused here.
    screen_.GetServiceForTesting().SetCallsForTesting(
        [this](const ScoreService::Account& account, Ostrel::DatabaseResultListener*) {
          connects_.push_back(account);
          return true;
        },
        [this](const std::string& statement, const std::vector<std::string>& values,
               Ostrel::DatabaseResultListener*) {
          // Recorded before the return value is chosen, so a refused lookup is counted as well.
          lookups_.push_back({statement, values});
          return acceptQueries_;
        });
    screen_.SetUrlOpenerForTesting([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The fixture goes first, while the settings and the session of the test still exist.
    MenuScreenFixture::TearDown();
    Ostrel::Settings::DestroyInstance();
    Ostrel::UserSession::DestroyInstance();
    g_OpenOptionsOnHiscores = 0;
  }

  // Waits until the form is at rest, with the pointer on nothing, so that clicks land where the
  // components finally stand.
  void EnterSettled() {
    EnterScreen(&screen_);
    PointAway();
    Run(1200.0);
  }
  // Null when the name is unknown or belongs to another kind of component.
  Ostrel::InputComponent* Field(const char* name) {
    return dynamic_cast<Ostrel::InputComponent*>(screen_.GetUI()->FindComponent(name));
  }
  // A field's left edge is its x: its middle is half a width to the right.
  void ClickField(const char* name, bool click = true) {
    Ostrel::InputComponent* field = Field(name);
    // A failed ASSERT_ returns from this helper only; the calling test goes on.
    ASSERT_NE(field, nullptr) << name;
    PointAt(field->x + field->GetWidth() / 2.0f, field->y, click);
  }
  // Characters go to whichever field holds the keyboard, as typed keys would. One must have the
  // focus first, because textReceiver is null otherwise.
  void Type(const std::wstring& text) {
    for (wchar_t c : text) input_.GetKeyboard()->textReceiver->OnCharacter(c);
  }
  // An empty text skips the click too, so that field never gets the focus. After Fill(L"bob", L"")
  // the name field still has it.
  void Fill(const std::wstring& user, const std::wstring& password) {
    if (!user.empty()) {
      ClickField("username");
      Type(user);
    }
    if (!password.empty()) {
      ClickField("passw");
      Type(password);
    }
  }
  // The "reg" text hangs from its top edge: its middle is half a height lower.
  void ClickRegister() {
    Ostrel::ComponentBase* reg = screen_.GetUI()->FindComponent("reg");
    ASSERT_NE(reg, nullptr);
    // y grows upwards, so lower means subtracting: a top edge at -200 with a height of 20 is
    // clicked at -210.
    PointAt(0.0f, reg->GetSprite()->y - reg->GetSprite()->GetHeight() / 2.0f, true);
  }
  std::wstring Notice() {
    auto* text = dynamic_cast<Ostrel::TextComponent*>(screen_.GetUI()->FindComponent("notif"));
    return text ? text->GetText() : L"<none>";
  }
  bool CogsVisible() {
    // Also false when there is no such component; the form test checks separately that it exists.
    Ostrel::ComponentBase* cogs = screen_.GetUI()->FindComponent("loading");
    return cogs && cogs->GetSprite()->IsVisible();
  }
  // The way in for the database's answers. Post a result here, then run a Frame() so that the
  // screen picks it up.
  Ostrel::DatabaseMailbox* Mailbox() { return screen_.GetMailboxForTesting(); }
  // Logs in as far as the lookup: both fields filled, "login" clicked, the connect answered.
  void ReachTheLookup() {
    EnterSettled();
    Fill(L"bob", L"pw1");
    PointAtComponent("login", true);
    ASSERT_EQ(connects_.size(), 1u);
    Mailbox()->OnConnectResult(true);
    Frame();
    ASSERT_EQ(lookups_.size(), 1u);
  }

  // One object serves a whole test, even when the test enters and leaves it several times, so
  // leftovers of a visit would show in the next.
  LoginState screen_;
  std::vector<ScoreService::Account> connects_;
  std::vector<Lookup> lookups_;
  std::vector<std::string> opened_;
  // Set to false, the lookup call itself reports failure and no query result is needed.
  bool acceptQueries_ = true;
};

TEST_F(LoginStateTest, BuildsTheFormWithHiddenCogsAndAnEmptyNotice) {
  EnterScreen(&screen_);
  for (const char* name : {"loading", "exit", "window", "header", "username_header", "username",
                           "password_header", "passw", "login", "reg", "notif"})
    EXPECT_NE(screen_.GetUI()->FindComponent(name), nullptr) << name;
  EXPECT_FALSE(CogsVisible());
  EXPECT_EQ(Notice(), L"");
  EXPECT_TRUE(Field("passw")->GetFlags() & Ostrel::InputComponent::kPassword);
  // The exit furnace starts below the bottom edge and rises into place.
  EXPECT_FLOAT_EQ(screen_.GetUI()->FindComponent("exit")->GetSprite()->y, -512.0f);
  // The slide covers 192 units, from -512 to -320, and must be over after 800 ms.
  Run(800.0);
  EXPECT_FLOAT_EQ(screen_.GetUI()->FindComponent("exit")->GetSprite()->y, -320.0f);
}

TEST_F(LoginStateTest, HoverFollowsTheNamedItems) {
  EnterSettled();
  // "header" has a component but is no target. "exit" comes again at the end to show that the
  // hover returns after a miss.
  const struct {
    const char* name;
    int32_t target;
  } cases[] = {{"exit", LoginState::kExit},
               {"login", LoginState::kLogin},
               {"header", LoginState::kNone},
               {"exit", LoginState::kExit}};
  for (const auto& c : cases) {
    PointAtComponent(c.name);
    EXPECT_EQ(screen_.GetHoverTarget(), c.target) << c.name;
  }
  PointAt(230.0f, -230.0f);  // the window only
  EXPECT_EQ(screen_.GetHoverTarget(), LoginState::kNone);
  ClickField("username", false);
  EXPECT_EQ(screen_.GetHoverTarget(), LoginState::kUserName);
  ClickField("passw", false);
  EXPECT_EQ(screen_.GetHoverTarget(), LoginState::kPassword);
  PointAway();
  EXPECT_EQ(screen_.GetHoverTarget(), LoginState::kNone);
  EXPECT_EQ(screen_.GetHovered(), nullptr);
}

TEST_F(LoginStateTest, OneFieldAtATimeHasTheKeyboard) {
  EnterSettled();
  Ostrel::Keyboard* keyboard = input_.GetKeyboard();
  ClickField("username");
  EXPECT_EQ(screen_.GetFocused(), LoginState::kUserName);
  // The keyboard stores an InputReceiver pointer, so the field is converted to that base before
  // the two are compared.
  EXPECT_EQ(keyboard->textReceiver, static_cast<Ostrel::InputReceiver*>(Field("username")));
  Type(L"Bob.9@x");
  ClickField("passw");
  EXPECT_EQ(screen_.GetFocused(), LoginState::kPassword);
  EXPECT_FALSE(Field("username")->IsEditing());
  EXPECT_EQ(keyboard->textReceiver, static_cast<Ostrel::InputReceiver*>(Field("passw")));
  Type(L"ab1!");
  // A click beside both fields takes the focus from either, and the keyboard is left without a
  // receiver.
  PointAt(400.0f, 300.0f, true);
  EXPECT_EQ(screen_.GetFocused(), -1);
  EXPECT_EQ(keyboard->textReceiver, nullptr);
  // Registered names hold digits: the name field takes them.
  EXPECT_EQ(Field("username")->GetText(), L"Bob.9@x");
  // The password field drops the "!" of "ab1!", while the name field kept its "." and "@".
  EXPECT_EQ(Field("passw")->GetText(), L"ab1");
  // A field that ended its editing with Enter is blurred again harmlessly.
  ClickField("username");
  Field("username")->OnKeyDown(13);
  ClickField("passw");
  EXPECT_EQ(screen_.GetFocused(), LoginState::kPassword);
}

TEST_F(LoginStateTest, LoginNeedsBothFieldsAndTheAccount) {
  const struct {
    const wchar_t* user;
    const wchar_t* password;
    bool accountSet;
    size_t connects;
    const wchar_t* notice;
  } cases[] = {{L"", L"", true, 0, L""},
               {L"bob", L"", true, 0, L""},
               {L"", L"pw", true, 0, L""},
               {L"bob", L"pw", true, 1, L""},
               {L"bob", L"pw", false, 0, L"Down"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.connects) + (c.accountSet ? " set" : " unset"));
    connects_.clear();
    // The account is taken away for good, as the loop never loads the settings again. This row
    // therefore has to stay last.
    if (!c.accountSet) Ostrel::Settings::GetInstance()->Clear();
    EnterSettled();
    // Relies on each entry starting with empty fields: "bob" from the second row would otherwise
    // complete the third.
    Fill(c.user, c.password);
    PointAtComponent("login", true);
    EXPECT_EQ(connects_.size(), c.connects);
    // An empty field is passed over without a word; only the missing account gives a notice.
    EXPECT_EQ(Notice(), c.notice);
    EXPECT_EQ(CogsVisible(), c.connects == 1);
    LeaveScreen();
  }
}

TEST_F(LoginStateTest, TheConnectUsesTheSettingsAndThePasswordStaysOutOfTheLog) {
  // Created before the screen is entered, so that it catches the whole way from the form to the
  // finished login.
  Testing::LogCapture log;
  EnterSettled();
  Fill(L"bob", L"hunter2");
  PointAtComponent("login", true);
  ASSERT_EQ(connects_.size(), 1u);
  EXPECT_EQ(connects_[0].host, "127.0.0.1");
  EXPECT_EQ(connects_[0].user, "plonks");
  EXPECT_EQ(connects_[0].password, "Secr3tPw");
  EXPECT_EQ(connects_[0].schema, "scores");
  // The port is text in the settings and a number in the account.
  EXPECT_EQ(connects_[0].port, 3307);
  Mailbox()->OnConnectResult(true);
  Frame();
  ASSERT_EQ(lookups_.size(), 1u);
  EXPECT_EQ(lookups_[0].statement, "CALL dobs_login(?, ?)");
  // What the player typed travels as values for the two placeholders and is not part of the
  // statement.
  EXPECT_EQ(lookups_[0].values, (std::vector<std::string>{"bob", "hunter2"}));
  Mailbox()->OnQueryResult(true, {"3", "bob"});
  Frame();
  for (const std::string& line : log.Lines()) {
    // Two secrets are looked for: the player's typed password and the password of the database
    // account.
    EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    EXPECT_EQ(line.find("Secr3tPw"), std::string::npos) << line;
  }
}

TEST_F(LoginStateTest, TheLookupsAnswerDecides) {
  // The cells form one flat list with the id first and the name second. {"5", "Bob", "6", "bob"}
  // therefore logs in as 5 and "Bob", and fewer than two cells is a failed login. An id without
  // digits still logs in, with id 0.
  const struct {
    const char* what;
    bool ok;
    std::vector<std::string> cells;
    bool loggedIn;
    int32_t id;
    const char* name;
  } cases[] = {{"row", true, {"42", "bob"}, true, 42, "bob"},
               {"id with a tail", true, {"42x", "bob"}, true, 42, "bob"},
               {"id without digits", true, {"abc", "bob"}, true, 0, "bob"},
               {"two rows", true, {"5", "Bob", "6", "bob"}, true, 5, "Bob"},
               {"one non-NULL cell", true, {"7"}, false, 0, ""},
               {"no row", true, {}, false, 0, ""},
               {"failed query", false, {}, false, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Session and records are renewed for each row, since ReachTheLookup expects exactly one
    // connect and one lookup.
    Ostrel::UserSession::DestroyInstance();
    connects_.clear();
    lookups_.clear();
    ReachTheLookup();
    EXPECT_TRUE(CogsVisible());
    Mailbox()->OnQueryResult(c.ok, c.cells);
    Frame();
    EXPECT_FALSE(CogsVisible());
    Ostrel::UserSession* session = Ostrel::UserSession::GetInstance();
    EXPECT_EQ(session->loggedIn != 0, c.loggedIn);
    EXPECT_EQ(session->userId, c.id);
    // The name comes from the answer and not from the field: "bob" is typed, but the row with two
    // results gives "Bob".
    EXPECT_EQ(session->userName, c.name);
    EXPECT_EQ(PendingScreen(), c.loggedIn ? L"mainmenu" : L"");
    EXPECT_EQ(Notice(), c.loggedIn ? L"" : L"Wrong");
    LeaveScreen();
    // A switch that is still pending would show up in the next row's PendingScreen().
    screen_.SetPendingEvent(nullptr);
  }
}

TEST_F(LoginStateTest, AFailedConnectSaysTheServerIsDownAndALaterTryWorks) {
  EnterSettled();
  Fill(L"bob", L"pw");
  PointAtComponent("login", true);
  Mailbox()->OnConnectResult(false);
  Frame();
  EXPECT_EQ(Notice(), L"Down");
  EXPECT_FALSE(CogsVisible());
  // The typed text survives the failure, which lets the second click on "login" work without
  // filling the form again.
  EXPECT_EQ(Field("username")->GetText(), L"bob");
  EXPECT_TRUE(lookups_.empty());

  PointAtComponent("login", true);
  EXPECT_EQ(connects_.size(), 2u);
  // A new try removes the notice of the last one at once, before any answer.
  EXPECT_EQ(Notice(), L"");
  // A repeated answer to a connect starts one lookup only.
  Mailbox()->OnConnectResult(true);
  Mailbox()->OnConnectResult(true);
  Frame();
  EXPECT_EQ(lookups_.size(), 1u);
  Mailbox()->OnQueryResult(true, {"1", "bob"});
  // A second result for the same lookup must not disturb the switch that the first one asked for.
  Mailbox()->OnQueryResult(true, {"1", "bob"});
  Frame();
  EXPECT_EQ(PendingScreen(), L"mainmenu");
}

TEST_F(LoginStateTest, ARefusedLookupSaysTheServerIsDown) {
  // The connect succeeds here and the query call is what fails. That counts as a server fault, so
  // the notice is "Down" and not "Wrong".
  acceptQueries_ = false;
  ReachTheLookup();
  EXPECT_EQ(Notice(), L"Down");
  EXPECT_FALSE(CogsVisible());
}

TEST_F(LoginStateTest, WhileARequestRunsClicksAreIgnoredButBackLeaves) {
  EnterSettled();
  Fill(L"bob", L"pw");
  PointAtComponent("login", true);
  ASSERT_TRUE(CogsVisible());
  // Three clicks that would each do something on an idle form: a second connect, an opened page
  // and a switch of screen.
  PointAtComponent("login", true);
  ClickRegister();
  PointAtComponent("exit", true);
  EXPECT_EQ(connects_.size(), 1u);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(PendingScreen(), L"");
  Tap(Testing::kKeyBack);
  EXPECT_EQ(PendingScreen(), L"optionsstate");
  EXPECT_EQ(g_OpenOptionsOnHiscores, 1);
  // The answer that comes after Leave reaches nothing.
  LeaveScreen();
  Mailbox()->OnConnectResult(true);
  Mailbox()->OnQueryResult(true, {"1", "bob"});
  EXPECT_FALSE(Ostrel::UserSession::GetInstance()->loggedIn);
  // Removes the switch that "back" asked for, so that the empty PendingScreen() below speaks for
  // the new visit alone.
  screen_.SetPendingEvent(nullptr);
  EnterSettled();
  // A late answer kept over the re-entry would start a lookup or log in during these frames.
  Frames(3);
  EXPECT_TRUE(lookups_.empty());
  EXPECT_EQ(PendingScreen(), L"");
  EXPECT_FALSE(Ostrel::UserSession::GetInstance()->loggedIn);
}

TEST_F(LoginStateTest, TheExitAndRegisterItems) {
  EnterSettled();
  ClickRegister();
  // The page name is appended to url_score_service, whose value already ends in a slash.
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://scores.example.org/reg.php"}));
  PointAtComponent("exit", true);
  EXPECT_EQ(PendingScreen(), L"optionsstate");
  EXPECT_EQ(g_OpenOptionsOnHiscores, 1);
  // The first request of a switch stands.
  Tap(Testing::kKeyBack);
  EXPECT_EQ(PendingScreen(), L"optionsstate");
}

TEST(LoginLeadingIdTest, ReadsTheDigitsAtTheStart) {
  // Reading stops at the first character that is no digit. 2147483647 is the largest int32_t and
  // still fits; a larger number gives 0 and is not cut down to the limit.
  const struct {
    const char* cell;
    int32_t id;
  } cases[] = {{"42", 42}, {"42x", 42}, {"x42", 0}, {"", 0}, {"2147483647", 2147483647}, {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(LoginState::LeadingId(c.cell), c.id) << c.cell;
}

}  // namespace
