#include "SoakScreens.h"

#include <cstdio>
#include <string>

#include "SoakInput.h"
#include "engine/render/SpriteBase.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateManager.h"
#include "engine/ui/ComponentBase.h"
#include "engine/ui/UIManager.h"
#include "frontend/LevelComponent.h"
#include "game/GameProgress.h"
#include "game/GameState.h"

namespace {

constexpr int32_t kKeyBack = 27;
constexpr int32_t kKeyFire = 32;

// UI coordinates (origin in the middle, y up) of a sprite's middle, as window pixels.
std::pair<int, int> Middle(const Ostrel::SpriteBase& sprite, float originX, float originY) {
  const float* quad = sprite.GetQuad();
  const float x = originX + sprite.x + (quad[0] + quad[6]) / 2.0f;
  const float y = originY + sprite.y + (quad[1] + quad[7]) / 2.0f;
  return {static_cast<int>(512.0f + x), static_cast<int>(384.0f - y)};
}

bool Shown(const Ostrel::SpriteBase* sprite) { return sprite && sprite->IsVisible() && sprite->hitTestable; }

// The shown UI component of that name, without the look-up's log line for a missing one.
Ostrel::ComponentBase* FindShown(Ostrel::StateBase* screen, const std::string& name) {
  Ostrel::UIManager* ui = screen ? screen->GetUI() : nullptr;
  if (!ui) return nullptr;
  for (size_t i = 0; i < ui->GetCount(); ++i) {
    Ostrel::ComponentBase* component = ui->GetAt(i);
    if (component && Shown(component->GetSprite()) && component->GetSprite()->GetName() == name)
      return component;
  }
  return nullptr;
}

void Back(SoakContext& c) { c.input.Tap(c.frame, kKeyBack); }
void Fire(SoakContext& c) { c.input.Tap(c.frame, kKeyFire); }

// Through the game's own ways out: pause and quit, or "fire" at the end of a level.
void GameHome(SoakContext& c) {
  auto* game = dynamic_cast<GameState*>(c.screen);
  if (!game || !game->IsLevelLoaded()) return Back(c);
  switch (game->GetPhase()) {
    case GamePhase::Playing:
      return Back(c);
    case GamePhase::Paused:
      if (!ClickComponent(c, "cogwheel", "pausequit")) Back(c);
      return;
    default:
      return Fire(c);
  }
}

// Wins and losses: random play seldom finishes a level, so now and then the level is won or
// lost through the calls the goal and the timer make; some wins count as the last level's,
// which leads to the closing screen.
void GameNudge(SoakContext& c) {
  auto* game = dynamic_cast<GameState*>(c.screen);
  if (!game || !game->IsLevelLoaded() || game->GetPhase() != GamePhase::Playing || c.secondsOnScreen < 3.0)
    return;
  if (c.input.Chance(4)) {
    const bool last = c.input.Chance(200);
    if (last) g_CurrentLevel = kLastLevel;
    std::fprintf(stderr, "soak: frame %d: level won%s\n", c.frame, last ? " (as the last level)" : "");
    game->OnLevelWon();
  } else if (c.input.Chance(2)) {
    std::fprintf(stderr, "soak: frame %d: level lost\n", c.frame);
    game->OnGameOver();
  }
}

// Off the main menu: the play furnace (twice as often), the high-score furnace (the options
// screen), or a screen that only its name leads to.
void MainMenuAway(SoakContext& c) {
  const int step = c.input.Below(4);
  std::vector<const SoakScreen*> byName;
  for (const SoakScreen& row : SoakScreens())
    if (row.enteredByName && Ostrel::StateManager::GetInstance()->HasState(row.name)) byName.push_back(&row);
  switch (step % 4) {
    case 0:
    case 2:
      ClickComponent(c, "furnace1");
      break;
    case 1:
      ClickComponent(c, "highscore");
      break;
    default:
      if (byName.empty()) {
        ClickComponent(c, "furnace1");
      } else {
        const SoakScreen* row = byName[static_cast<size_t>(c.input.Below(static_cast<int>(byName.size())))];
        std::fprintf(stderr, "soak: frame %d: activating %s by name\n", c.frame, row->name);
        Ostrel::StateManager::GetInstance()->ActivateState(row->name);
      }
      break;
  }
}

// Onwards (a furnace: the character drops, the level selection follows) or back, in turn.
void SelectCharacterAway(SoakContext& c) {
  if (!c.homing && c.step % 3 != 2 && ClickComponent(c, "furnace" + std::to_string(c.input.Below(8)))) return;
  Back(c);
}

// Onwards (an unlocked level of the page, or the page before when none is) or back.
void SelectLevelAway(SoakContext& c) {
  if (c.homing) return Back(c);
  std::vector<std::string> unlocked;
  for (int i = 1; i <= 8; ++i) {
    const std::string name = "level" + std::to_string(i);
    auto* button = dynamic_cast<LevelComponent*>(FindShown(c.screen, name));
    if (button && button->IsUnlocked()) unlocked.push_back(name);
  }
  if (unlocked.empty()) {
    ClickComponent(c, "rewind");
    return;
  }
  if (c.step % 3 == 2) return Back(c);
  ClickComponent(c, unlocked[static_cast<size_t>(c.input.Below(static_cast<int>(unlocked.size())))]);
}

// The name entry takes a name and "ok"; after an upload "fire" leads on.
void HighscoreHome(SoakContext& c) {
  switch (c.step % 4) {
    case 0:
      if (ClickComponent(c, "input_name")) return;
      break;
    case 1:
      c.input.TypeText("Soak");
      return;
    case 2:
      if (ClickComponent(c, "ok")) return;
      break;
    default:
      break;
  }
  Fire(c);
}

// Any other screen: Escape, then "fire", in turn.
void DefaultHome(SoakContext& c) {
  if (c.step % 2 == 0)
    Back(c);
  else
    Fire(c);
}

const SoakScreen kDefault{"?", 8.0, DefaultHome, nullptr};

bool HasChildNamed(const Ostrel::SpriteBase& sprite, const std::string& name) {
  for (const Ostrel::SpriteBase* child : sprite.GetChildren())
    if (child->GetName() == name || HasChildNamed(*child, name)) return true;
  return false;
}

}  // namespace

const std::vector<SoakScreen>& SoakScreens() {
  static const std::vector<SoakScreen> rows = {
      {"splash", 8.0, Fire, nullptr},
      {"mainmenu", 6.0, MainMenuAway, nullptr},
      // The high-score page's rows change with the table.
      {"optionsstate", 8.0, Back, nullptr, false},
      {"login", 8.0, Back, nullptr},
      {"highscore", 10.0, HighscoreHome, nullptr, false},
      {"community", 8.0, Back, nullptr, true, true},
      {"selectcharacter", 8.0, SelectCharacterAway, nullptr},
      {"selectlevel", 8.0, SelectLevelAway, nullptr, false},
      {"game", 20.0, GameHome, GameNudge, false},
      {"game_complete", 6.0, Fire, nullptr},
  };
  return rows;
}

const SoakScreen& SoakScreenRow(const std::string& name) {
  for (const SoakScreen& row : SoakScreens())
    if (name == row.name) return row;
  return kDefault;
}

bool ClickComponent(SoakContext& context, const std::string& name, const std::string& child) {
  Ostrel::UIManager* ui = context.screen ? context.screen->GetUI() : nullptr;
  if (!ui) return false;
  for (size_t i = 0; i < ui->GetCount(); ++i) {
    Ostrel::ComponentBase* component = ui->GetAt(i);
    Ostrel::SpriteBase* sprite = component ? component->GetSprite() : nullptr;
    if (!Shown(sprite) || sprite->GetName() != name) continue;
    std::pair<int, int> at = Middle(*sprite, 0.0f, 0.0f);
    if (!child.empty()) {
      const Ostrel::SpriteBase* inner = sprite->FindChild(child);
      if (!Shown(inner)) return false;
      at = Middle(*inner, sprite->x, sprite->y);
    }
    context.input.ClickAt(context.frame, at.first, at.second);
    return true;
  }
  return false;
}

std::vector<std::pair<int, int>> ClickTargets(Ostrel::StateBase* screen) {
  std::vector<std::pair<int, int>> targets;
  Ostrel::UIManager* ui = screen ? screen->GetUI() : nullptr;
  if (!ui) return targets;
  for (size_t i = 0; i < ui->GetCount(); ++i) {
    Ostrel::ComponentBase* component = ui->GetAt(i);
    Ostrel::SpriteBase* sprite = component ? component->GetSprite() : nullptr;
    if (!Shown(sprite)) continue;
    targets.push_back(Middle(*sprite, 0.0f, 0.0f));
    for (const Ostrel::SpriteBase* child : sprite->GetInFront())
      if (Shown(child)) targets.push_back(Middle(*child, sprite->x, sprite->y));
  }
  return targets;
}

bool IsChildSpriteName(Ostrel::StateBase* screen, const std::string& name) {
  Ostrel::UIManager* ui = screen ? screen->GetUI() : nullptr;
  if (!ui) return false;
  for (size_t i = 0; i < ui->GetCount(); ++i) {
    Ostrel::ComponentBase* component = ui->GetAt(i);
    Ostrel::SpriteBase* sprite = component ? component->GetSprite() : nullptr;
    if (sprite && HasChildNamed(*sprite, name)) return true;
  }
  return false;
}
