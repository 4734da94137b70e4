#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/state/StateBase.h"
#include "frontend/MenuPointerPick.h"
#include "frontend/ScoreService.h"

namespace Ostrel {
class ImageComponent;
class InputComponent;
class DatabaseMailbox;
}  // namespace Ostrel

// The screen after a finished game ("highscore"). It takes the carried score: nobody logged in,
// a score that earns a row of the local table is entered under a typed name; a user logged in to
// the score service has the row entered under the user's name at once and the score uploaded,
// and "fire" leads on once the upload has been answered. The eight characters are thrown up
// from the bottom edge meanwhile.
class HighscoreState : public Ostrel::StateBase {
 public:
  enum Target : int32_t { kNone = -1, kNameField = 0, kOk = 1 };
  static constexpr int kLaunchSlots = 5;
  static constexpr double kLaunchInterval = 4500.0;
  // An upload still unanswered after this long (ms on the screen) has failed; a little longer
  // than the database manager's own limit for one request.
  static constexpr double kUploadWait = 6000.0;

  HighscoreState();
  ~HighscoreState() override;

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Update(double ms) override;
  void Draw(double ms) override;

  static std::optional<int32_t> TargetOf(const std::string& name);

  bool IsLoggedIn() const { return loggedIn_; }
  bool Qualifies() const { return qualifies_; }
  // "fire" leads on (the upload has been answered, or there is nothing to wait for).
  bool CanLeave() const { return uploadDone_; }
  bool IsUploading() const { return uploading_; }
  int32_t GetScore() const { return score_; }
  int32_t GetRank() const { return rank_; }
  int32_t GetFocused() const { return focused_; }
  int32_t GetHoverTarget() const { return pick_.GetIndex(); }
  int32_t GetNextCharacter() const { return nextCharacter_; }
  double GetLaunchTimer(int slot) const { return slot >= 0 && slot < kLaunchSlots ? timers_[slot] : 0.0; }
  const std::vector<Ostrel::ImageComponent*>& GetCharacters() const { return characters_; }
  ScoreService& GetServiceForTesting() { return service_; }
  Ostrel::DatabaseMailbox* GetMailboxForTesting() { return mailbox_.get(); }

 private:
  void Build();
  void BuildNameEntry();
  void BuildUpload();
  void StartUpload();
  void ShowUploadResult(bool ok);
  void Launch();
  void ConfirmName();
  void RequestLevelSelection();

  MenuPointerPick pick_;
  MenuPointerPick::Hooks hooks_;
  std::unique_ptr<Ostrel::DatabaseMailbox> mailbox_;
  ScoreService service_;
  int32_t focused_ = -1;
  // Owned by the UI list.
  Ostrel::InputComponent* nameField_ = nullptr;
  Ostrel::ImageComponent* cogs_ = nullptr;
  std::vector<Ostrel::ImageComponent*> characters_;
  bool loggedIn_ = false;
  bool qualifies_ = false;
  bool uploadDone_ = false;
  bool uploading_ = false;
  double uploadWaited_ = 0.0;  // ms
  // The typed name has gone into the table (once, however often "ok" is clicked).
  bool nameTaken_ = false;
  int32_t score_ = 0;
  int32_t rank_ = -1;
  std::array<double, kLaunchSlots> timers_{};
  int32_t nextCharacter_ = 0;
};
