#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/state/StateBase.h"
#include "frontend/MenuPointerPick.h"
#include "frontend/ScoreService.h"

namespace Ostrel {
class DatabaseMailbox;
class ImageComponent;
class InputComponent;
class TextComponent;
}  // namespace Ostrel

// The login to the online score service ("login"): a user name and a password are checked
// against the service's users; on success the user session is filled and the main menu follows.
// "back" and the exit furnace lead to the options screen's high-score page.
class LoginState : public Ostrel::StateBase {
 public:
  enum Target : int32_t { kNone = -1, kExit = 0, kUserName = 1, kPassword = 2, kLogin = 3, kRegister = 4 };
  enum class Phase { kIdle, kConnecting, kQuerying };

  // The statement that finds the user: the name and the password go in as bound values to the
  // server's dobs_login, which compares the password's MD5 digest with the one it keeps and
  // answers with the user's id and name.
  struct Lookup {
    std::string statement;
    std::vector<std::string> values;
  };
  using UrlOpener = std::function<bool(const std::string& url)>;

  LoginState();
  ~LoginState() override;

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Update(double ms) override;
  void Draw(double ms) override;

  static std::optional<int32_t> TargetOf(const std::string& name);
  static Lookup MakeLookup(const std::string& userName, const std::string& password);
  // The users' id at the start of a cell (0 when it does not start with digits).
  static int32_t LeadingId(const std::string& cell);

  Phase GetPhase() const { return phase_; }
  int32_t GetFocused() const { return focused_; }
  int32_t GetHoverTarget() const { return pick_.GetIndex(); }
  Ostrel::ComponentBase* GetHovered() const { return pick_.GetHovered(); }

  ScoreService& GetServiceForTesting() { return service_; }
  Ostrel::DatabaseMailbox* GetMailboxForTesting() { return mailbox_.get(); }

  // Replaces the browser hand-off (tests record the addresses); empty restores the platform's.
  void SetUrlOpenerForTesting(UrlOpener opener);

 private:
  void Build();
  void RunAction(int32_t target);
  void StartLogin();
  void OnConnected(bool connected);
  void OnLookedUp(bool ok, const std::vector<std::string>& cells);
  void ShowFailure(const char* label);
  void SetBusy(bool busy);
  void BlurFocused(Ostrel::InputManager* input);
  void LeaveTo(const wchar_t* screen);
  void OpenRegistration();

  MenuPointerPick pick_;
  MenuPointerPick::Hooks hooks_;
  std::unique_ptr<Ostrel::DatabaseMailbox> mailbox_;
  ScoreService service_;
  UrlOpener opener_;
  Phase phase_ = Phase::kIdle;
  int32_t focused_ = -1;
  // Owned by the UI list.
  Ostrel::InputComponent* userField_ = nullptr;
  Ostrel::InputComponent* passwordField_ = nullptr;
  Ostrel::TextComponent* notice_ = nullptr;
  Ostrel::ImageComponent* cogs_ = nullptr;
};
