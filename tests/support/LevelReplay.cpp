// Plays a level from a recorded-input script; the script format is described in LevelReplay.h.
#include "support/LevelReplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/render/TextureManager.h"
#include "engine/util/Random.h"
#include "game/BlockGrid.h"
#include "game/GameGlobals.h"
#include "game/GameState.h"
#include "game/GridCell.h"
#include "game/InputBindings.h"
#include "game/Player.h"
#include "game/PlayerProfile.h"
#include "game/SoundBank.h"
#include "support/FakeClock.h"
#include "support/LevelMechanics.h"
#include "support/RenderScratch.h"

namespace fs = std::filesystem;

namespace Testing {
namespace {

// One simulated frame: both the fake clock and Update move by this much, so game timers and
// tick-based code stay in step.
constexpr double kFrameMs = 16.0;

const char* const kActions[] = {"move_left", "move_right", "jump", "bumbreak", "kick", "fire", "back"};

bool IsAction(const std::string& name) {
  return std::find_if(std::begin(kActions), std::end(kActions), [&](const char* a) { return name == a; }) !=
         std::end(kActions);
}

bool ParseFrame(const std::string& token, int& frame) {
  // Digits alone, so a sign is refused, and at most nine of them: 999999999 still fits an int, so
  // stoi cannot overflow.
  if (token.empty() || token.size() > 9 || !std::all_of(token.begin(), token.end(), ::isdigit)) return false;
  frame = std::stoi(token);
  return true;
}

const std::pair<const char*, int> kWeapons[] = {{"none", 0},
                                                {"fart", Player::kFart},
                                                {"rocket", Player::kRocket},
                                                {"bomb", Player::kBomb},
                                                {"parabomb", Player::kParabomb}};

// The condition of "<frame> wait <condition> within <frames>", tokens 2 up to "within".
bool ParseCondition(const std::vector<std::string>& words, ReplayWait& wait, std::string& why) {
  // The range check comes after the parse, so out may already hold a refused number; that does no
  // harm, as a failed condition rejects the whole script.
  auto number = [](const std::string& token, int low, int high, int& out) {
    return ParseFrame(token, out) && out >= low && out <= high;
  };
  const std::string& name = words.empty() ? std::string() : words[0];
  const size_t args = words.size() - (words.empty() ? 0 : 1);
  if (name == "weapon" && args == 1) {
    wait.condition = ReplayCondition::Weapon;
    for (auto [weapon, id] : kWeapons) {
      if (words[1] == weapon) {
        wait.a = id;
        return true;
      }
    }
    why = "unknown weapon '" + words[1] + "'";
    return false;
  }
  if (name == "scaffolds" && args == 1 && number(words[1], 0, 99, wait.a)) {
    wait.condition = ReplayCondition::Scaffolds;
    return true;
  }
  if ((name == "star" || name == "helmet") && args == 0) {
    wait.condition = name == "star" ? ReplayCondition::Star : ReplayCondition::Helmet;
    return true;
  }
  if (name == "at" && args == 2 && number(words[1], 0, 19, wait.a) && number(words[2], 0, 14, wait.b)) {
    wait.condition = ReplayCondition::At;
    return true;
  }
  if (name == "cell" && args == 3 && number(words[1], 0, 19, wait.a) && number(words[2], 0, 14, wait.b) &&
      number(words[3], 0, 99, wait.c)) {
    wait.condition = ReplayCondition::Cell;
    return true;
  }
  why =
      "expected a condition: weapon <name>, scaffolds <n>, star, helmet, at <col> <row> or cell <col> <row> "
      "<type>";
  return false;
}

// Conditions about the player are false while the game has none; the cell condition reads the grid
// and needs no player.
bool Holds(const ReplayWait& wait, const GameState& game) {
  const Player* player = game.GetPlayer();
  switch (wait.condition) {
    case ReplayCondition::Weapon:
      return player && player->GetWeapon() == wait.a;
    case ReplayCondition::Scaffolds:
      return player && player->GetScaffolds() >= wait.a;
    case ReplayCondition::Star:
      return player && player->HasStarPower();
    case ReplayCondition::Helmet:
      return player && player->GetHelmets() > 0;
    case ReplayCondition::At:
      return player && player->GetColumn() == wait.a && player->GetRow() == wait.b;
    case ReplayCondition::Cell: {
      const GridCell& cell = CellAt(wait.a, wait.b);
      // A cell with a pickup in it is neither empty nor a block: type 0 wants no sprite at all,
      // and any other type is compared after pickups are ruled out.
      if (wait.c == 0) return cell.sprite == nullptr;
      return cell.sprite != nullptr && !cell.Has(CELL_PICKUP) && cell.type == wait.c;
    }
  }
  return false;
}

// The key the application binds to an action, found by asking the bound input manager itself,
// so that the script presses exactly what a player would.
int32_t KeyOf(Ostrel::InputManager& input, const std::string& action) {
  // Presses the codes one by one and returns the lowest that answers to the action, or -1. Each
  // probe is released and its frame state cleared, so that it cannot answer for the next code. A
  // key held during the search would be let go when its code is probed.
  Ostrel::Keyboard* keyboard = input.GetKeyboard();
  for (int32_t code = 0; code < Ostrel::Keyboard::kKeys; ++code) {
    keyboard->KeyDown(code);
    const bool answers = input.IsKeyPressed(action);
    keyboard->KeyUp(code);
    keyboard->ClearFrameKeys();
    if (answers) return code;
  }
  return -1;
}

// Cells outside the grid count as not crackable, so callers may pass a neighbour of an edge cell
// without checking it first.
bool Crackable(int col, int row) {
  if (!IsInGrid(col, row)) return false;
  const GridCell& cell = CellAt(col, row);
  return cell.sprite != nullptr && !cell.Has(CELL_PICKUP) && !cell.Has(CELL_FIXED);
}

// What the take-away looks at; the facing is the one the held direction keys give this frame.
ActionView ViewOf(const Player& player, bool left, bool right) {
  const CellPos cell = PlayerCellAt(player.x, player.y);
  // Left wins when both directions are held; with neither held, the player's own flag from earlier
  // frames decides.
  const bool facingLeft = left || (!right && player.HasFlag(Player::kFacingLeft));
  ActionView view;
  view.weapon = player.GetWeapon();
  // Rows count upwards, so the cell below has the smaller row number.
  view.crackableBelow = Crackable(cell.col, cell.row - 1);
  view.crackableAhead = Crackable(facingLeft ? cell.col - 1 : cell.col + 1, cell.row);
  return view;
}

unsigned WeaponMechanic(int32_t weapon) {
  switch (weapon) {
    case Player::kFart:
      return MechanicBit(Mechanic::Fart);
    case Player::kRocket:
      return MechanicBit(Mechanic::Rocket);
    case Player::kBomb:
      return MechanicBit(Mechanic::Bomb);
    case Player::kParabomb:
      return MechanicBit(Mechanic::Parabomb);
    default:
      return 0;
  }
}

// The chained blue and red blocks (not those an activator took), by grid index. With chains
// taken away they are unchained instead, so that none ever multiplies. True when there were any.
bool FindChains(bool unchain, std::vector<int>& chained) {
  chained.clear();
  bool any = false;
  for (int i = 0; i < kGridCellCount; ++i) {
    GridCell& cell = g_BlockGrid[i];
    // Activated cells are passed over, so an activator clearing a chain is not taken for a chain
    // that multiplied.
    if (!cell.Has(CELL_CHAINED) || cell.Has(CELL_ACTIVATED)) continue;
    any = true;
    // Unchaining leaves the list empty, so Multiplied finds nothing for that frame.
    if (unchain)
      cell.flags &= static_cast<uint16_t>(~(CELL_CHAINED | CELL_CHAIN_VISITED));
    else
      chained.push_back(i);
  }
  return any;
}

// A chained cell that is no longer chained but holds a block has multiplied.
bool Multiplied(const std::vector<int>& chained) {
  // Compares the grid after the update with the indices FindChains gathered before it, so it must
  // run in the same frame as that call. A cell whose block is gone does not count.
  return std::any_of(chained.begin(), chained.end(), [](int i) {
    const GridCell& cell = g_BlockGrid[i];
    return !cell.Has(CELL_CHAINED) && cell.sprite != nullptr;
  });
}

// The game screen, with pushes of blocks (not of goal plungers) followed and, when pushing is
// taken away, refused.
class ReplayGame final : public GameState {
 public:
  ReplayGame(bool refusePushes, ReplayOutcome& outcome) : refusePushes_(refusePushes), outcome_(outcome) {}

  void PushBlock(GridCell& cell, int32_t dir) override {
    const int32_t target = dir == 0 ? cell.col - 1 : cell.col + 1;
    // Singles out the pushes that would move a block into a free neighbouring cell, so that a push
    // against a wall or another block is not counted as use. The grid check stands before the
    // lookup of the target, which would otherwise read outside the grid at an edge column.
    const bool slides = dir != 2 && cell.type != GOAL_LEFT && cell.type != GOAL_RIGHT &&
                        cell.type != GOAL_VERTICAL && cell.sprite && cell.Has(CELL_PUSHABLE) &&
                        !cell.Has(CELL_CHAIN_VISITED) && IsInGrid(target, cell.row) &&
                        !CellAt(target, cell.row).sprite;
    if (slides) outcome_.wouldWithhold |= MechanicBit(Mechanic::Push);
    // Refusing means not calling the base class. Pushes that do not slide, goal plungers among
    // them, still reach it and behave as usual.
    if (slides && refusePushes_) return;
    if (slides) outcome_.used |= MechanicBit(Mechanic::Push);
    GameState::PushBlock(cell, dir);
  }

 private:
  bool refusePushes_;
  ReplayOutcome& outcome_;
};

// data/ of the scratch folder: every entry of the data folder linked, levels/ a folder of its
// own so that a fixture level can sit among the data folder's levels.
void ShowDataFolder(const fs::path& scratch, const fs::path& dataDir) {
  const fs::path data = scratch / "data";
  fs::create_directories(data / "levels");
  for (const fs::directory_entry& entry : fs::directory_iterator(dataDir)) {
    const fs::path name = entry.path().filename();
    if (name == "levels") {
      // Link targets are made absolute because a relative one would be resolved from the folder
      // that holds the link.
      for (const fs::directory_entry& level : fs::directory_iterator(entry.path()))
        fs::create_symlink(fs::absolute(level.path()), data / "levels" / level.path().filename());
    } else if (name != "profile.cfg" && name != "HISCORES.BIN") {
      fs::create_symlink(fs::absolute(entry.path()), data / name);
    }
  }
}

std::string LevelFileName(int level) {
  char name[32];
  // The two digits are written apart, so level 7 gives level07.lvl and level 12 gives level12.lvl.
  std::snprintf(name, sizeof name, "level%d%d.lvl", level / 10, level % 10);
  return name;
}

}  // namespace

const char* ResultName(ReplayResult result) {
  switch (result) {
    case ReplayResult::Won:
      return "won";
    case ReplayResult::Lost:
      return "lost";
    case ReplayResult::Unfinished:
      return "unfinished";
    case ReplayResult::LoadFailed:
      return "load-failed";
    case ReplayResult::WaitFailed:
      return "wait-failed";
  }
  return "?";
}

// Builds the result in a local script and moves it out at the end, so on failure the caller's
// script keeps its old content and error alone is set.
bool ParseReplayScript(const std::string& text, ReplayScript& script, std::string& error) {
  ReplayScript parsed;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Cuts the comment off wherever it starts, so an instruction may have one behind it; a line
    // with nothing left is skipped but still counted for messages.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    if (tokens.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    // May stand anywhere in the script, and the last one counts.
    if (tokens[0] == "end") {
      if (tokens.size() != 2 || !ParseFrame(tokens[1], parsed.endFrame))
        return fail("expected 'end <frame>'");
      continue;
    }
    int frame = 0;
    if (tokens.size() >= 2 && tokens[1] == "wait") {
      ReplayWait wait;
      wait.line = number;
      const size_t n = tokens.size();
      // The shortest wait has five words, as in "70 wait star within 625". The count is tested
      // before the words are looked up from the end, which keeps n - 2 in range.
      if (!ParseFrame(tokens[0], wait.frame) || n < 5 || tokens[n - 2] != "within" ||
          !ParseFrame(tokens[n - 1], wait.within))
        return fail("expected '<frame> wait <condition> within <frames>'");
      std::string why;
      // Passes what lies between "wait" and "within": for "70 wait weapon rocket within 625" that
      // is "weapon" and "rocket".
      if (!ParseCondition({tokens.begin() + 2, tokens.end() - 2}, wait, why)) return fail(why);
      parsed.waits.push_back(wait);
      continue;
    }
    if (tokens.size() != 3 || !ParseFrame(tokens[0], frame))
      return fail("expected '<frame> press|release|tap <action>'");
    if (!IsAction(tokens[2])) return fail("unknown action '" + tokens[2] + "'");
    if (tokens[1] == "press" || tokens[1] == "tap") {
      parsed.events.push_back({frame, true, tokens[2], number});
      // A tap becomes two events of one line: "62 tap jump" goes down at 62 and up at 63, so the
      // key is seen down for one frame.
      if (tokens[1] == "tap") parsed.events.push_back({frame + 1, false, tokens[2], number});
    } else if (tokens[1] == "release") {
      parsed.events.push_back({frame, false, tokens[2], number});
    } else {
      return fail("unknown instruction '" + tokens[1] + "'");
    }
  }
  // The sort must be stable, since a press and a release written for the same frame have to keep
  // the order of their lines.
  std::stable_sort(parsed.events.begin(), parsed.events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
  std::stable_sort(parsed.waits.begin(), parsed.waits.end(),
                   [](const ReplayWait& a, const ReplayWait& b) { return a.frame < b.frame; });
  script = std::move(parsed);
  return true;
}

ReplayOutcome PlayLevelReplay(const ReplayOptions& options) {
  // Paths are made absolute before the scratch folder becomes the working folder; a relative one
  // would afterwards point into it.
  const fs::path dataDir = fs::absolute(options.dataDir);
  const fs::path levelFile = options.levelFile.empty() ? fs::path() : fs::absolute(options.levelFile);
  if (!fs::is_directory(dataDir)) throw std::runtime_error("no data folder " + dataDir.string());
  if (!levelFile.empty() && !fs::is_regular_file(levelFile))
    throw std::runtime_error("no level file " + levelFile.string());

  ReplayOutcome outcome;
  {
    RenderScratch scratch;  // the working folder, loose files, textures as records
    ShowDataFolder(scratch.Dir().Path(), dataDir);
    if (!levelFile.empty()) {
      // The data folder's own level of that number is only a link here: the link goes, so that
      // the copy does not write through it into the data folder.
      const fs::path levels = fs::path(scratch.Dir().Path()) / "data" / "levels";
      auto place = [&](int level) {
        fs::remove(levels / LevelFileName(level));
        fs::copy_file(levelFile, levels / LevelFileName(level));
      };
      // The file is placed after the links are made, and takes the place of the link of that
      // number.
      place(options.level);
      // The level that a win leads to, so that it starts.
      if (options.fireAfterWin && options.level < 48) place(options.level + 1);
    }

    FakeClock clock;
    // The generator lives in this block and the installed source refers to it, so the source has
    // to be replaced before the block ends. The mask keeps the numbers within 0 to 32767.
    std::minstd_rand random(options.seed);
    Ostrel::SeedRandom(options.seed);
    Ostrel::SetRandomSource([&random] { return static_cast<int>(random() & 0x7FFF); });

    Ostrel::InputManager input(nullptr, false);
    BindGameInput(&input);
    Ostrel::Keyboard* keyboard = input.GetKeyboard();
    std::vector<std::pair<int32_t, std::string>> actionKeys;
    // Looked up once, before the script holds any key, because KeyOf presses and releases codes as
    // it searches.
    for (const char* action : kActions) actionKeys.emplace_back(KeyOf(input, action), action);
    auto keyOf = [&](const char* action) {
      for (const auto& [code, name] : actionKeys)
        if (name == action) return code;
      return int32_t{-1};
    };
    const int32_t leftKey = keyOf("move_left"), rightKey = keyOf("move_right");
    const int32_t kickKey = keyOf("kick"), bumbreakKey = keyOf("bumbreak");
    // Reads the keyboard's real state, which can differ from the script's wish in held while a
    // mechanic is taken away. An unbound action, code -1, is never down.
    auto down = [&](int32_t code) { return code >= 0 && keyboard->held[code] != 0; };
    // The script's steps in (frame, line) order: a key (down as the code, up as -1 - code) or a
    // wait (its index in the script's waits).
    struct Step {
      int frame, line;
      bool wait;
      int32_t value;
    };
    std::vector<Step> steps;
    for (const ReplayEvent& event : options.script.events) {
      const int32_t code = KeyOf(input, event.action);
      if (code < 0) throw std::runtime_error("no key is bound to " + event.action);
      // The offset by one keeps code 0 apart from its release: key 0 goes up as -1, and key 37 as
      // -38, from which -1 - (-38) gives 37 again.
      steps.push_back({event.frame, event.line, false, event.down ? code : -1 - code});
    }
    for (size_t i = 0; i < options.script.waits.size(); ++i) {
      const ReplayWait& wait = options.script.waits[i];
      steps.push_back({wait.frame, wait.line, true, static_cast<int32_t>(i)});
    }
    // Events and waits come from two lists, so the line number restores their order within a
    // frame. A wait at 70 thus holds back a tap written below it for frame 70.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
      return a.frame != b.frame ? a.frame < b.frame : a.line < b.line;
    });

    SoundBank::GetInstance()->SetEnabled(false);  // nothing to hear, and no sound device needed
    g_CurrentLevel = options.level;
    g_SelectedCharacter = options.character;
    g_CarriedScore = 0;
    EmptyGrid();

    // The game keeps a reference to outcome, which is declared outside this block and so outlives
    // it.
    std::unique_ptr<GameState> game =
        std::make_unique<ReplayGame>((options.withheld & MechanicBit(Mechanic::Push)) != 0, outcome);
    game->Enter();
    size_t nextStep = 0;
    int shift = 0;          // frames the script has stood still at its waits this cycle
    int waitingSince = -1;  // the frame the current wait began, -1 when not waiting
    double updateMicros = 0.0;
    bool decided = false;
    int heldWeapon = 0;
    int heldAmmo = 0;
    int cycleStart = 0;         // the frame the level last (re)started at
    std::vector<int32_t> held;  // keys the script holds down now
    std::vector<int> chained;   // the chained cells at the frame's start
    for (int frame = 0; frame < options.script.endFrame; ++frame) {
      // Tested every frame, so a level that fails to load after a restart ends the run as well.
      if (!game->IsLevelLoaded()) {
        outcome.result = ReplayResult::LoadFailed;
        break;
      }
      bool waitFailed = false;
      // Script time is the real frame less the cycle's start and the frames spent waiting. If a
      // wait at 70 holds at frame 75, shift has grown to 5, and a step written for 80 is played at
      // 85.
      for (; nextStep < steps.size() && steps[nextStep].frame <= frame - cycleStart - shift; ++nextStep) {
        const Step& step = steps[nextStep];
        if (step.wait) {
          const ReplayWait& wait = options.script.waits[step.value];
          // Tested before the time limit, so a condition that comes true on the very last frame
          // still counts. A wait that begins at frame 70 with a limit of 625 fails at frame 695 if
          // it does not hold then either.
          if (Holds(wait, *game)) {
            waitingSince = -1;
            continue;
          }
          if (waitingSince < 0) waitingSince = frame;
          // Here a late wait does not end the run. The first such message is kept, and the steps
          // after it can still be played in this same frame.
          if (frame - waitingSince >= wait.within && options.waitsMayFail) {
            if (outcome.failure.empty())
              outcome.failure =
                  "line " + std::to_string(wait.line) + ": the wait did not end in time, went on";
            waitingSince = -1;
            continue;
          }
          if (frame - waitingSince >= wait.within) {
            outcome.failure = "line " + std::to_string(wait.line) + ": the wait did not end within " +
                              std::to_string(wait.within) + " frames (from frame " +
                              std::to_string(waitingSince) + ")";
            waitFailed = true;
          }
          // Moves the script's clock back by the frame now passing, so the same wait is the next
          // step again in the following frame.
          ++shift;
          break;
        }
        const int32_t key = step.value;
        if (key >= 0) {
          keyboard->KeyDown(key);
          // Remembers what the script wants down, apart from the keyboard itself, so that a key
          // kept up by the take-away can be pressed again later.
          held.push_back(key);
        } else {
          keyboard->KeyUp(-1 - key);
          std::erase(held, -1 - key);
        }
      }
      if (waitFailed) {
        // Marked as decided so that the time left noted here is not written a second time after
        // the loop.
        outcome.result = ReplayResult::WaitFailed;
        outcome.timeLeftMs = game->GetTimeLeft();
        decided = true;
        break;
      }

      // The take-away, and what this frame would use (see support/LevelMechanics.h).
      Player* actor = game->GetPlayer();
      const bool playing = actor && game->GetPhase() == GamePhase::Playing;
      bool kickArmed = false, bumbreakArmed = false;
      // Runs before the update, because chains have to be noted, or undone, before they can
      // multiply in it.
      if (FindChains(options.withheld & MechanicBit(Mechanic::Chains), chained))
        outcome.wouldWithhold |= MechanicBit(Mechanic::Chains);
      if (actor) actor->RefusePickups(RefusedPickups(options.withheld));
      // Counts from before the frame; the comparison after Update tells a pickup from a use.
      const int scaffolds = actor ? actor->GetScaffolds() : 0;
      const int helmets = actor ? actor->GetHelmets() : 0;
      const bool star = actor && actor->HasStarPower();
      if (playing) {
        const ActionView view = ViewOf(*actor, down(leftKey), down(rightKey));
        for (const auto& [code, action] : actionKeys) {
          // Goes by the script's keys and not the keyboard's, otherwise a key that was kept up
          // once would never be looked at again.
          if (code < 0 || std::find(held.begin(), held.end(), code) == held.end()) continue;
          // Asks for every mechanic alone, whether or not it is withheld, so that a normal run
          // also learns which take-aways would have altered it.
          for (int i = 0; i < kMechanicCount; ++i)
            if (KeptUp(1u << i, action, view)) outcome.wouldWithhold |= 1u << i;
          const bool up = KeptUp(options.withheld, action, view);
          // Touches the key just when its state has to change. It goes down again by itself once
          // the reason is gone, for example when the block below has been cracked.
          if (up && down(code)) keyboard->KeyUp(code);
          if (!up && !down(code)) keyboard->KeyDown(code);
        }
        // Notes, before input is handled, that a bum-break or kick could start and would meet a
        // block. A cooldown running after HandleInput then shows that it did start. The key states
        // are read after the take-away, so a refused action is not armed.
        const bool ready = actor->GetActionCooldown() == 0.0 && actor->HasFlag(Player::kActive);
        bumbreakArmed =
            ready && down(bumbreakKey) && actor->HasFlag(Player::kOnGround) && view.crackableBelow;
        kickArmed = ready && down(kickKey) && !down(bumbreakKey) && view.crackableAhead;
      }

      // Time moves before input and update, so both see the tick count of the new frame.
      clock.Advance(static_cast<uint32_t>(kFrameMs));
      const auto start = std::chrono::steady_clock::now();
      game->HandleInput(&input);
      // Checked between HandleInput and Update, so that what the update does to the cooldown
      // cannot blur the answer.
      if (game->GetPlayer() && game->GetPlayer()->GetActionCooldown() > 0.0) {
        if (bumbreakArmed) outcome.used |= MechanicBit(Mechanic::Bumbreak);
        if (kickArmed) outcome.used |= MechanicBit(Mechanic::Kick);
      }
      game->Update(kFrameMs);
      updateMicros +=
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      // Outside the measured span, so texture work does not count towards the mean update cost.
      Ostrel::TextureManager::GetInstance()->ProcessUploads();
      keyboard->EndFrame();
      outcome.frames = frame + 1;

      if (Player* player = game->GetPlayer()) {
        // The mask keeps the shift within the 32 bits of the set.
        outcome.weaponsHeld |= 1u << (player->GetWeapon() & 31);
        // Ammunition is compared for an unchanged weapon, as a swap changes the count without a
        // shot. Going from 3 rockets to 2 adds one shot; going from 3 rockets to 1 bomb adds none.
        if (player->GetWeapon() == heldWeapon && player->GetAmmo() < heldAmmo) {
          outcome.shots += heldAmmo - player->GetAmmo();
          outcome.used |= WeaponMechanic(heldWeapon);
        }
        heldWeapon = player->GetWeapon();
        heldAmmo = player->GetAmmo();
        auto mark = [&outcome](Mechanic mechanic, bool would, bool used) {
          if (would) outcome.wouldWithhold |= MechanicBit(mechanic);
          if (used) outcome.used |= MechanicBit(mechanic);
        };
        // A rise is a pickup that would have been refused; a fall by exactly one is a use. From 2
        // to 3 marks the first, from 3 to 2 the second, and a drop from 3 to 0 neither.
        mark(Mechanic::Scaffold, player->GetScaffolds() > scaffolds, player->GetScaffolds() == scaffolds - 1);
        // Gaining star power is what a take-away would prevent, while merely having it counts as
        // use.
        mark(Mechanic::Star, !star && player->HasStarPower(), player->HasStarPower());
        mark(Mechanic::Helmet, player->GetHelmets() > helmets, player->GetHelmets() == helmets - 1);
      }
      if (Multiplied(chained)) outcome.used |= MechanicBit(Mechanic::Chains);
      // Called before the ending is looked at, so the frame that wins or loses the level is
      // reported too.
      if (options.onFrame) options.onFrame(frame, *game);

      const GamePhase phase = game->GetPhase();
      if (!decided && (phase == GamePhase::Won || phase == GamePhase::GameOver)) {
        decided = true;
        // Later cycles of an endurance run leave the result and time of the first ending alone.
        if (outcome.restarts == 0) {
          outcome.result = phase == GamePhase::Won ? ReplayResult::Won : ReplayResult::Lost;
          outcome.timeLeftMs = game->GetTimeLeft();
        }
      }
      // A loss is final at once; a win once its time bonus has been counted into the score.
      if (decided && (phase == GamePhase::GameOver || game->GetTimeLeft() <= 0.0)) {
        if (options.restartOnEnd) {
          for (int32_t key : held) keyboard->KeyUp(key);
          held.clear();
          keyboard->EndFrame();
          // Set again before the restart, so that the cycle replays the same level whatever the
          // win made current.
          g_CurrentLevel = options.level;
          game->RestartLevel();
          nextStep = 0;
          shift = 0;
          waitingSince = -1;
          // The next frame is script frame 0 again. With the wait shift cleared as well, each
          // cycle times its steps from its own start.
          cycleStart = frame + 1;
          decided = false;
          ++outcome.restarts;
          continue;
        }
        if (phase == GamePhase::Won && options.fireAfterWin) {
          // Taken before the key press, which can start the next level; the score is not read
          // again after the loop in this case.
          outcome.score = game->GetPlayer() ? game->GetPlayer()->GetScore() : 0;
          const int32_t fire = KeyOf(input, "fire");
          // Clears the frame state left by the key search, so that the press below stands as a new
          // one.
          keyboard->ClearFrameKeys();
          keyboard->KeyDown(fire);
          game->HandleInput(&input);
          keyboard->KeyUp(fire);
          keyboard->EndFrame();
          outcome.frames = frame + 2;
          break;
        }
        break;
      }
      if (game->GetPendingEvent()) break;  // the screen asked to be left
    }
    // Covers runs that ended undecided, such as at the end frame or when the screen asked to be
    // left.
    if (!decided && outcome.restarts == 0) outcome.timeLeftMs = game->GetTimeLeft();
    if (!(decided && options.fireAfterWin && outcome.result == ReplayResult::Won)) {
      if (Player* player = game->GetPlayer()) outcome.score = player->GetScore();
    }
    outcome.currentLevel = g_CurrentLevel;
    // A level that fails to load at once has played no frames, so the division is guarded.
    outcome.updateMicros = outcome.frames ? updateMicros / outcome.frames : 0.0;
    // The game is left and destroyed while the random source, the sound bank and the scratch
    // folder still exist; they are taken down after it.
    game->Leave();
    game.reset();
    EmptyGrid();
    // Drops the source that refers to the local generator before that generator goes out of scope.
    Ostrel::SetRandomSource({});
    SoundBank::DestroyInstance();

    // What the profile on disc says now (the run's working folder is the scratch one).
    ResetPlayerConfig();
    // Without a saved file the outcome keeps its -1 values, which tells "nothing saved" from zero
    // stars or a locked level.
    if (fs::exists(fs::path(scratch.Dir().Path()) / "data" / "profile.cfg")) {
      LoadPlayerConfig();
      // The arrays count from 0: for level 10, entry 9 holds its own stars and entry 10 the unlock
      // state of level 11. The last level has no next one, hence the tighter bound below.
      if (options.level >= 1 && options.level <= kProfileLevels)
        outcome.savedStars = g_LevelStars[options.level - 1];
      if (options.level < kProfileLevels) outcome.savedNextUnlocked = g_LevelUnlocked[options.level];
    }
    ResetPlayerConfig();
  }
  return outcome;
}

}  // namespace Testing
