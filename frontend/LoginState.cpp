/*
 * Logs a user in to the score service in two steps that are answered later, with phase_ telling
 * which answer is awaited. StartLogin asks for a connection, OnConnected sends the lookup, and
 * OnLookedUp fills the UserSession and leaves for the main menu. Both answers arrive in mailbox_,
 * which Update drains, and an answer that does not fit the phase is dropped. Failures end in
 * ShowFailure, which goes back to kIdle so that the user can try again. Leave resets the mailbox
 * before the components go.
 */
#include "frontend/LoginState.h"

#include "engine/core/KernelEvent.h"
#include "engine/database/DatabaseMailbox.h"
#include "engine/database/UserSession.h"
#include "engine/effects/FadeEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/effects/TextFadeEffect.h"
#include "engine/input/InputManager.h"
#include "engine/input/Mouse.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureParams.h"
#include "engine/script/Labels.h"
#include "engine/settings/Settings.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/InputComponent.h"
#include "engine/ui/TextButtonComponent.h"
#include "engine/ui/TextComponent.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"
#include "frontend/FurnaceComponent.h"
#include "frontend/MenuBackground.h"
#include "frontend/MenuCamera.h"
#include "frontend/MenuWindow.h"
#include "game/GameGlobals.h"
#include "platform/Shell.h"

namespace {

const Ostrel::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};
constexpr float kFieldWidth = 400.0f;
constexpr float kFieldHeight = 50.0f;

// Field gives its own fade the same 500 and 600, so change both places together to keep captions
// and input boxes in step.
void FadeIn(Ostrel::TextSprite* text) {
  text->AddEffect(std::make_unique<Ostrel::TextFadeEffect>(text, 500.0f, 600.0f, 0.0f, 1.0f));
}

std::unique_ptr<Ostrel::TextComponent> Caption(const wchar_t* font, const char* label, Ostrel::Vector3 at) {
  auto text = std::make_unique<Ostrel::TextComponent>();
  text->SetFont(font);
  text->SetText(Ostrel::Labels::Get(label));
  text->SetPosition(at);
  return text;
}

std::unique_ptr<Ostrel::InputComponent> Field(uint16_t flags, float y) {
  auto field = std::make_unique<Ostrel::InputComponent>(L"", L"PD_Font", flags);
  field->SetPosition(-200.0f, y, 1.0f);
  field->SetSize(kFieldWidth, kFieldHeight);
  field->SetPadding(10.0f, 2.0f);
  // The box starts fully transparent, and its fade stops at 0.5, so it stays half see-through.
  field->SetAlpha(0.0f);
  field->AddEffect(std::make_unique<Ostrel::FadeEffect>(field.get(), 500.0f, 600.0f, 0.0f, 0.5f));
  return field;
}

// The wrap width counts from the layout of the label on.
std::unique_ptr<Ostrel::TextButtonComponent> Button(const char* label, Ostrel::Vector3 at,
                                                    float wrapWidth = -1.0f) {
  auto button = std::make_unique<Ostrel::TextButtonComponent>(
      static_cast<uint16_t>(Ostrel::TextButtonComponent::kGrow | Ostrel::TextButtonComponent::kRecolor));
  button->SetHoverColor(kYellow);
  button->SetFont(L"PD_Font");
  button->SetWrapWidth(wrapWidth);
  button->SetText(Ostrel::Labels::Get(label));
  button->SetPosition(at);
  return button;
}

}  // namespace

LoginState::LoginState() : mailbox_(std::make_unique<Ostrel::DatabaseMailbox>()) {
  // Components that are no target, such as "window" or "header", give kNone, which HandleInput
  // takes as a click beside everything.
  hooks_.indexOf = [](const std::string& name) -> std::optional<int32_t> {
    return TargetOf(name).value_or(kNone);
  };
}

LoginState::~LoginState() = default;

void LoginState::SetUrlOpenerForTesting(UrlOpener opener) { opener_ = std::move(opener); }

std::optional<int32_t> LoginState::TargetOf(const std::string& name) {
  if (name == "exit") return kExit;
  if (name == "username") return kUserName;
  if (name == "passw") return kPassword;
  if (name == "login") return kLogin;
  if (name == "reg") return kRegister;
  return std::nullopt;
}

// The values fill the two placeholders in order, name first; neither becomes part of the
// statement's text.
LoginState::Lookup LoginState::MakeLookup(const std::string& userName, const std::string& password) {
  return {"CALL dobs_login(?, ?)", {userName, password}};
}

// Reads the digits at the front and stops at the first other character: "42abc" gives 42, while
// "", "abc" and "-5" give 0. The limit is checked after each digit, so the 64-bit sum cannot
// overflow, and "2147483648", one above the largest int32_t, gives 0.
int32_t LoginState::LeadingId(const std::string& cell) {
  int64_t id = 0;
  for (char c : cell) {
    if (c < '0' || c > '9') break;
    id = id * 10 + (c - '0');
    if (id > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(id);
}

void LoginState::Enter() {
  pick_.Reset();
  focused_ = -1;
  phase_ = Phase::kIdle;
  Build();
  MenuCamera::Face(*scene_);
}

void LoginState::Build() {
  Ostrel::TextureParams params;  // no mipmaps, linear

  auto cogs = std::make_unique<Ostrel::ImageComponent>();
  cogs->SetSprite(L"PD_OP_S_LOGO_COGS", L"ID_LOGO_COGS", params, true);
  cogs->SetPosition({0.0f, 0.0f, 10.0f});
  // Hidden until SetBusy shows it for a login attempt.
  cogs->SetVisible(false);
  cogs_ = ui_->AddComponent(std::move(cogs), "loading");

  auto exit = FurnaceComponent::Make(params, 128.0f, L"ID_BACK_ICON", 64.0f);
  exit->SetPosition({-448.0f, -320.0f, 0.0f});
  FurnaceComponent::AddArm(*exit, params);
  exit->AddEffect(std::make_unique<Ostrel::SlideEffect>(exit.get(), Ostrel::Vector3{-448.0f, -512.0f, 0.0f},
                                                        Ostrel::Vector3{-448.0f, -320.0f, 0.0f}, 400.0f,
                                                        300.0f));
  ui_->AddComponent(std::move(exit), "exit");

  auto window = MenuWindow::Make(params, 512.0f, 512.0f);
  ui_->AddComponent(std::move(window), "window");

  auto header = MenuWindow::Heading(Ostrel::Labels::Get("LABEL_LOGIN"));
  FadeIn(header.get());
  ui_->AddComponent(std::move(header), "header");

  auto userHeader = Caption(L"PD_Font", "LABEL_USERNAME", {-200.0f, 150.0f, 1.0f});
  userHeader->SetAnchor(0, 1);
  FadeIn(userHeader.get());
  ui_->AddComponent(std::move(userHeader), "username_header");

  // Registered names may hold digits, so the name field takes them too.
  userField_ = ui_->AddComponent(
      Field(static_cast<uint16_t>(Ostrel::InputComponent::kLetters | Ostrel::InputComponent::kDigits),
            100.0f),
      "username");

  auto passwordHeader = Caption(L"PD_Font", "LABEL_PASSWORD", {-200.0f, 50.0f, 1.0f});
  passwordHeader->SetAnchor(0, 1);
  FadeIn(passwordHeader.get());
  ui_->AddComponent(std::move(passwordHeader), "password_header");

  passwordField_ = ui_->AddComponent(
      Field(static_cast<uint16_t>(Ostrel::InputComponent::kLetters | Ostrel::InputComponent::kDigits |
                                  Ostrel::InputComponent::kPassword),
            0.0f),
      "passw");

  auto login = Button("LABEL_LOGIN", {0.0f, -100.0f, 1.0f});
  FadeIn(login.get());
  ui_->AddComponent(std::move(login), "login");

  auto reg = Button("LABEL_REGISTER", {0.0f, -160.0f, 1.0f}, 400.0f);
  reg->SetAnchor(1, 0);
  FadeIn(reg.get());
  ui_->AddComponent(std::move(reg), "reg");

  auto notice = std::make_unique<Ostrel::TextComponent>();
  notice->SetFont(L"PD_Heading_Font");
  notice->SetTextScale(0.4f);
  // Empty until ShowFailure writes into it; StartLogin empties it again for the next attempt.
  notice->SetText(L"");
  notice->SetPosition({0.0f, -300.0f, 10.0f});
  notice_ = ui_->AddComponent(std::move(notice), "notif");
}

void LoginState::Leave() {
  // A request still under way reports to no one once this returns.
  mailbox_->Reset();
  // OnConnected uses both fields without a null check. The emptied mailbox and the idle phase keep
  // it from doing so after the pointers below are cleared.
  phase_ = Phase::kIdle;
  pick_.Reset();
  focused_ = -1;
  userField_ = nullptr;
  passwordField_ = nullptr;
  notice_ = nullptr;
  cogs_ = nullptr;
  scene_->Clear();
  ui_->Clear();
}

void LoginState::HandleInput(Ostrel::InputManager* input) {
  if (!input) return;
  // Checked ahead of the phase, so "back" leaves even in the middle of a login.
  if (input->IsKeyPressed("back")) {
    LeaveTo(L"optionsstate");
    return;
  }
  pick_.Track(*ui_, input, hooks_);
  Ostrel::Mouse* mouse = input->GetMouse();
  // Hover tracking goes on during a login, but clicks, the one on the furnace included, wait until
  // the phase is idle again.
  if (!mouse || !mouse->pressed[0] || phase_ != Phase::kIdle) return;
  const int32_t hovered = pick_.GetIndex();
  if (hovered <= kNone) {
    BlurFocused(input);
    return;
  }
  // Going from the name field to the password field blurs the first before the second gets the
  // click. A second click on the same field leaves its focus alone.
  if (focused_ != hovered) BlurFocused(input);
  focused_ = hovered == kUserName || hovered == kPassword ? hovered : -1;
  pick_.Click(input);
  RunAction(hovered);
}

// With no field focused this only sets focused_ to -1, so callers need not check first.
void LoginState::BlurFocused(Ostrel::InputManager* input) {
  Ostrel::InputComponent* field = focused_ == kUserName   ? userField_
                                  : focused_ == kPassword ? passwordField_
                                                          : nullptr;
  if (field) field->Blur(input);
  focused_ = -1;
}

void LoginState::RunAction(int32_t target) {
  switch (target) {
    case kExit:
      LeaveTo(L"optionsstate");
      break;
    case kLogin:
      StartLogin();
      break;
    case kRegister:
      OpenRegistration();
      break;
    // The two input fields end up here: the click already passed on by pick_ is all they need.
    default:
      break;
  }
}

void LoginState::StartLogin() {
  // An attempt with either field empty is dropped without a notice.
  if (!userField_ || !passwordField_ || userField_->GetText().empty() || passwordField_->GetText().empty())
    return;
  const ScoreService::Account account = ScoreService::ReadAccount();
  // Tested before anything is sent, so a missing account shows its notice at once and the phase
  // never leaves kIdle.
  if (!account.IsSet()) {
    Ostrel::Log(1, "The score service is not set up (db_host, db_user and db_password in the settings).");
    ShowFailure("LABEL_SERVER_UNAVAILABLE");
    return;
  }
  if (notice_) notice_->SetText(L"");
  SetBusy(true);
  // Set before the request goes out, so that the answer finds the phase it is checked against.
  phase_ = Phase::kConnecting;
  service_.Connect(account, mailbox_.get());
}

void LoginState::Update(double ms) {
  MenuBackground::GetInstance()->Update(ms);
  StateBase::Update(ms);
  // Answers are not drained while the screen is suspended, so none of them can touch its
  // components then.
  if (IsSuspended()) return;
  for (const Ostrel::DatabaseMailbox::Result& result : mailbox_->Drain()) {
    if (result.kind == Ostrel::DatabaseMailbox::Result::kConnect) {
      OnConnected(result.ok);
    } else {
      OnLookedUp(result.ok, result.cells);
    }
  }
}

void LoginState::OnConnected(bool connected) {
  // Only the answer to the connect this screen waits for counts (a repeated one is ignored).
  if (phase_ != Phase::kConnecting) return;
  if (!connected) {
    ShowFailure("LABEL_SERVER_UNAVAILABLE");
    return;
  }
  // The fields are read once the connection stands, so their text at this moment is what gets
  // looked up, not a copy from the click on "login".
  const Lookup lookup =
      MakeLookup(Ostrel::ToNarrow(userField_->GetText()), Ostrel::ToNarrow(passwordField_->GetText()));
  // This has to come before the call. Set after a failed one, it would overwrite the kIdle from
  // ShowFailure, and clicks would stay blocked with no answer on its way.
  phase_ = Phase::kQuerying;
  if (!service_.Query(lookup.statement, lookup.values, mailbox_.get()))
    ShowFailure("LABEL_SERVER_UNAVAILABLE");
}

void LoginState::OnLookedUp(bool ok, const std::vector<std::string>& cells) {
  if (phase_ != Phase::kQuerying) return;
  // A usable answer has the id in its first cell and the name in its second. A failed query and a
  // result without both cells show the same notice.
  if (!ok || cells.size() < 2) {
    ShowFailure("LABEL_LOGIN_FAILED");
    return;
  }
  SetBusy(false);
  phase_ = Phase::kIdle;
  Ostrel::UserSession* session = Ostrel::UserSession::GetInstance();
  // Cells "17" and "Ann" give user 17 named Ann; the name is the one the service returned, not the
  // one typed.
  session->userId = LeadingId(cells[0]);
  session->userName = cells[1];
  session->loggedIn = 1;
  Ostrel::Log(0, "Logged in to the score service as user %d.", session->userId);
  LeaveTo(L"mainmenu");
}

// Leaves the typed text in both fields, so the user can correct it and click "login" again.
void LoginState::ShowFailure(const char* label) {
  SetBusy(false);
  phase_ = Phase::kIdle;
  if (notice_) notice_->SetText(Ostrel::Labels::Get(label));
}

void LoginState::SetBusy(bool busy) {
  if (!cogs_) return;
  cogs_->SetVisible(busy);
  if (busy) {
    // Each attempt starts the cogs from their first frame.
    cogs_->SetFrame(0);
    cogs_->Play(Ostrel::AnimationSprite::kLoop);
  }
}

void LoginState::LeaveTo(const wchar_t* screen) {
  // One request per switch: what is asked first is where the screen goes.
  if (GetPendingEvent()) return;
  // Wrapped in a wstring to compare the characters, since comparing two pointers would compare
  // addresses. The flag is set only after the check above, so a request that is turned down leaves
  // it alone.
  if (std::wstring(screen) == L"optionsstate") g_OpenOptionsOnHiscores = 1;
  auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
  event->strings.push_back(screen);
  SetPendingEvent(std::move(event));
}

void LoginState::OpenRegistration() {
  const std::string url = Ostrel::Settings::GetInstance()->GetRegistrationUrl();
  // Without an address the click is only logged. Either way the screen stays open, as no switch is
  // requested here.
  if (url.empty()) {
    Ostrel::Log(0, "No web address set for %s.", Ostrel::Settings::kUrlScoreService);
    return;
  }
  if (opener_) {
    opener_(url);
  } else {
    Platform::OpenUrl(url);
  }
}

void LoginState::Draw(double ms) {
  // The background goes first so that the screen's own components are drawn over it.
  MenuBackground::GetInstance()->Render(ms);
  StateBase::Draw(ms);
}
