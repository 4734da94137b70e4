#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/state/StateBase.h"
#include "frontend/MenuPointerPick.h"
#include "frontend/PipeLauncher.h"

// The community screen ("community"): a window of web links, the portal's two mascots whose
// speech bubbles are links too, a back furnace, and two pipes that shoot characters.
class CommunityState : public Ostrel::StateBase {
 public:
  enum Target : int32_t {
    kNone = -1,
    kBack = 0,
    kBubble1 = 1,
    kBubble2 = 2,
    kWebsite = 3,
    kFacebook = 4,
    kTwitter = 5,
  };

  using UrlOpener = std::function<bool(const std::string& url)>;

  CommunityState();

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Update(double ms) override;
  void Draw(double ms) override;

  // The hover target of a hit name; nullopt for any other name.
  static std::optional<int32_t> TargetOf(const std::string& name);
  // The settings key of a link target's address; null for other targets.
  static const char* LinkKey(int32_t target);

  int32_t GetHoverTarget() const { return pick_.GetIndex(); }
  Ostrel::ComponentBase* GetHovered() const { return pick_.GetHovered(); }
  const PipeLauncher& GetLauncher() const { return launcher_; }

  // Replaces the browser hand-off (tests record the addresses); empty restores the platform's.
  void SetUrlOpenerForTesting(UrlOpener opener);

 private:
  void Build();
  void RunAction(int32_t target);
  void OpenLink(int32_t target);

  MenuPointerPick pick_;
  MenuPointerPick::Hooks hooks_;
  PipeLauncher launcher_;
  UrlOpener opener_;
};
