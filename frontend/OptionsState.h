#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/state/StateBase.h"
#include "frontend/MenuPointerPick.h"
#include "frontend/PipeLauncher.h"

// The options screen ("optionsstate"): a translucent window over the menu background with the
// music, sound and hint switches, the local high scores or the scrolling credits, a back
// furnace and the main menu's pipes and characters.
class OptionsState : public Ostrel::StateBase {
 public:
  enum class Page { kSettings, kHiscores, kCredits };
  enum Target : int32_t {
    kNone = -1,
    kBack = 0,
    kMusic = 1,
    kSound = 2,
    kHelpers = 3,
    kCredits = 4,
    kLogin = 5
  };

  struct Rect {
    float x;
    float y;
    float width;
    float height;
  };

  OptionsState();

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Update(double ms) override;
  void Draw(double ms) override;

  void ShowPage(Page page);
  void BuildSettingsPage();
  void BuildHiscorePage();
  void BuildCredits();
  void FadeSettingsPage(bool show);
  void FadeHiscorePage(bool show);
  void FadeCredits(bool show);

  // A rectangle about the middle of our window (integer halves of its size plus the offsets).
  static Rect MakeCentredRect(float xOffset, float yOffset, float width, float height);
  // The credits: four headings in yellow, each followed by its names in white.
  static std::wstring CreditsText();
  // One high-score row: the name in yellow, " - " and the score in white.
  static std::wstring HiscoreRowText(const std::string& name, int32_t score);

  static std::optional<int32_t> TargetOf(const std::string& name);

  Page GetPage() const { return page_; }
  int32_t GetHoverTarget() const { return pick_.GetIndex(); }
  Ostrel::ComponentBase* GetHovered() const { return pick_.GetHovered(); }
  const PipeLauncher& GetLauncher() const { return launcher_; }

 private:
  void Build();
  void RunAction(int32_t target);
  void RequestMainMenu();
  void RequestScreen(const wchar_t* screen);

  MenuPointerPick pick_;
  MenuPointerPick::Hooks hooks_;
  PipeLauncher launcher_;
  Page page_ = Page::kSettings;
};
