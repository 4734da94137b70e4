#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/state/StateBase.h"
#include "frontend/MenuPointerPick.h"
#include "frontend/PipeLauncher.h"

namespace Ostrel {
class Sound;
}

// The main menu ("mainmenu"): a bouncing logo, furnaces that lead to the options panel,
// character selection, the community panel, the high scores and out; two pipes that shoot
// characters; an options panel with the sound, music and hint switches and a community panel of
// web links.
class MainMenuState : public Ostrel::StateBase {
 public:
  // Hover targets (4 is not used).
  enum Target : int32_t {
    kNone = -1,
    kOptions = 0,
    kPlay = 1,
    kCommunity = 2,
    kExit = 3,
    kHighscore = 5,
    kAudio = 6,
    kMusic = 7,
    kHelpers = 8,
    kCloseOptions = 9,
    kFacebook = 10,
    kDobs = 11,
    kZandor = 12,
    kCredits = 13,
    kCloseCommunity = 14,
  };

  using UrlOpener = std::function<bool(const std::string& url)>;

  MainMenuState();

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Update(double ms) override;
  void Draw(double ms) override;

  void ShowOptionsPanel(bool show);
  void ShowCommunityPanel(bool show);

  // The hover target of a hit name under the panels' current state; nullopt keeps the target.
  std::optional<int32_t> TargetOf(const std::string& name) const;
  // The settings key of a link target's address; null for other targets.
  static const char* LinkKey(int32_t target);

  int32_t GetHoverTarget() const { return pick_.GetIndex(); }
  Ostrel::ComponentBase* GetHovered() const { return pick_.GetHovered(); }
  bool IsOptionsPanelOpen() const { return optionsOpen_; }
  bool IsCommunityPanelOpen() const { return communityOpen_; }
  bool IsLogoBouncing() const { return logoBouncing_; }
  const PipeLauncher& GetLauncher() const { return launcher_; }
  Ostrel::Sound* GetTitleSound() const { return titleSound_; }

  // Replaces the browser hand-off (tests record the addresses); empty restores the platform's.
  void SetUrlOpenerForTesting(UrlOpener opener);

 private:
  void Build();
  void RunAction(int32_t target);
  void ToggleSound();
  void ToggleMusic();
  void ToggleHelpers();
  void ShowSwitch(const std::string& name, bool on);
  void OpenLink(int32_t target);
  void HideCaption(int32_t target);
  void ShowCaption(int32_t target);
  void RequestState(const wchar_t* name);
  void RequestQuit();
  void UpdateLogo();
  static const char* CaptionOf(int32_t target);

  MenuPointerPick pick_;
  MenuPointerPick::Hooks hooks_;
  PipeLauncher launcher_;
  UrlOpener opener_;
  Ostrel::Sound* titleSound_ = nullptr;
  bool logoBouncing_ = false;
  bool optionsOpen_ = false;
  bool communityOpen_ = false;
};
