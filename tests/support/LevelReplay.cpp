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
#include "game/InputBindings.h"
#include "game/Player.h"
#include "game/PlayerProfile.h"
#include "game/SoundBank.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"

namespace fs = std::filesystem;

namespace Testing {
namespace {

// A whole number, because the tick clock gets it cast to uint32_t: a fraction would let the clock
// fall behind the time given to Update.
constexpr double kFrameMs = 16.0;

// The names a script may use. KeyOf passes them unchanged to the input manager, so a new one also
// needs a binding there.
const char* const kActions[] = {"move_left", "move_right", "jump", "bumbreak", "kick", "fire", "back"};

bool IsAction(const std::string& name) {
  return std::find_if(std::begin(kActions), std::end(kActions), [&](const char* a) { return name == a; }) !=
         std::end(kActions);
}

// At most nine digits, so that stoi cannot overflow: 999999999 still fits an int. A sign is not a
// digit, so "-1" is refused.
bool ParseFrame(const std::string& token, int& frame) {
  if (token.empty() || token.size() > 9 || !std::all_of(token.begin(), token.end(), ::isdigit)) return false;
  frame = std::stoi(token);
  return true;
}

// The key the application binds to an action, found by asking the bound input manager itself,
// so that the script presses exactly what a player would.
int32_t KeyOf(Ostrel::InputManager& input, const std::string& action) {
  Ostrel::Keyboard* keyboard = input.GetKeyboard();
  for (int32_t code = 0; code < Ostrel::Keyboard::kKeys; ++code) {
    keyboard->KeyDown(code);
    const bool answers = input.IsKeyPressed(action);
    // The key is released before the answer is looked at, so a match leaves it up as well. With
    // several keys on one action the lowest code wins.
    keyboard->KeyUp(code);
    keyboard->ClearFrameKeys();
    if (answers) return code;
  }
  return -1;
}

// data/ of the scratch folder: every entry of the data folder linked, levels/ a folder of its
// own so that a fixture level can sit among the data folder's levels.
void ShowDataFolder(const fs::path& scratch, const fs::path& dataDir) {
  // The links get absolute targets, since a relative one would be resolved from the link's own
  // folder.
  const fs::path data = scratch / "data";
  fs::create_directories(data / "levels");
  for (const fs::directory_entry& entry : fs::directory_iterator(dataDir)) {
    const fs::path name = entry.path().filename();
    if (name == "levels") {
      for (const fs::directory_entry& level : fs::directory_iterator(entry.path()))
        fs::create_symlink(fs::absolute(level.path()), data / "levels" / level.path().filename());
    } else if (name != "profile.cfg" && name != "HISCORES.BIN") {
      // The saved profile and scores are not linked: the run starts without them, and what the
      // game saves cannot pass through a link into the data folder.
      fs::create_symlink(fs::absolute(entry.path()), data / name);
    }
  }
}

std::string LevelFileName(int level) {
  char name[32];
  // Two digits, with a leading zero: level 7 is level07.lvl and level 48 is level48.lvl.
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
  }
  return "?";
}

// Works on a local script and hands it over only at the end, so a malformed text sets the error
// and leaves the caller's script as it was.
bool ParseReplayScript(const std::string& text, ReplayScript& script, std::string& error) {
  ReplayScript parsed;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Cutting the comment before the split allows one after an instruction, and leaves a line that
    // is all comment without tokens.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    if (tokens.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    // May stand anywhere in the script; if there are several, the last one counts.
    if (tokens[0] == "end") {
      if (tokens.size() != 2 || !ParseFrame(tokens[1], parsed.endFrame))
        return fail("expected 'end <frame>'");
      continue;
    }
    int frame = 0;
    if (tokens.size() != 3 || !ParseFrame(tokens[0], frame))
      return fail("expected '<frame> press|release|tap <action>'");
    if (!IsAction(tokens[2])) return fail("unknown action '" + tokens[2] + "'");
    if (tokens[1] == "press" || tokens[1] == "tap") {
      parsed.events.push_back({frame, true, tokens[2]});
      // "62 tap jump" becomes down at 62 and up at 63.
      if (tokens[1] == "tap") parsed.events.push_back({frame + 1, false, tokens[2]});
    } else if (tokens[1] == "release") {
      parsed.events.push_back({frame, false, tokens[2]});
    } else {
      return fail("unknown instruction '" + tokens[1] + "'");
    }
  }
  // Lines may be written in any frame order, and a tap's release may belong after later lines. The
  // sort must be stable: a release and a new press of one key in the same frame have to keep their
  // order.
  std::stable_sort(parsed.events.begin(), parsed.events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
  script = std::move(parsed);
  return true;
}

ReplayOutcome PlayLevelReplay(const ReplayOptions& options) {
  // Both paths are made absolute before RenderScratch changes the working folder, after which
  // relative ones would lead elsewhere.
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
      // Removing a file that is not there is no error, so a level number the data folder lacks
      // works too.
      auto place = [&](int level) {
        fs::remove(levels / LevelFileName(level));
        fs::copy_file(levelFile, levels / LevelFileName(level));
      };
      place(options.level);
      // The level that a win leads to, so that it starts.
      if (options.fireAfterWin && options.level < 48) place(options.level + 1);
    }

    // Time and random numbers are under the run's control before the game object is made, so that
    // its start repeats as exactly as its play.
    FakeClock clock;
    std::minstd_rand random(options.seed);
    Ostrel::SeedRandom(options.seed);
    Ostrel::SetRandomSource([&random] { return static_cast<int>(random() & 0x7FFF); });

    Ostrel::InputManager input(nullptr, false);
    BindGameInput(&input);
    Ostrel::Keyboard* keyboard = input.GetKeyboard();
    std::vector<std::pair<int, int32_t>> keys;  // frame -> code, down as positive, up as -1 - code
    for (const ReplayEvent& event : options.script.events) {
      const int32_t code = KeyOf(input, event.action);
      if (code < 0) throw std::runtime_error("no key is bound to " + event.action);
      // One number holds key and direction. Plain negation could not tell key 0 down from key 0
      // up; here key 0 is 0 down and -1 up, and key 37 is 37 down and -38 up.
      keys.push_back({event.frame, event.down ? code : -1 - code});
    }

    SoundBank::GetInstance()->SetEnabled(false);  // nothing to hear, and no sound device needed
    // The level and character reach the game through these globals, as neither GameState's
    // constructor nor Enter takes an argument. They must be set before both.
    g_CurrentLevel = options.level;
    g_SelectedCharacter = options.character;
    g_CarriedScore = 0;
    EmptyGrid();

    auto game = std::make_unique<GameState>();
    game->Enter();
    size_t nextKey = 0;
    double updateMicros = 0.0;
    bool decided = false;
    int heldWeapon = 0;
    int heldAmmo = 0;
    int cycleStart = 0;         // the frame the level last (re)started at
    std::vector<int32_t> held;  // keys the script holds down now
    for (int frame = 0; frame < options.script.endFrame; ++frame) {
      // Asked before each frame, so a level that fails to load on a restart ends the run too.
      if (!game->IsLevelLoaded()) {
        outcome.result = ReplayResult::LoadFailed;
        break;
      }
      // Script frames count from the last start of the level: after a restart at frame 300,
      // cycleStart is 301 and frame 301 plays the script's frame 0 again.
      for (; nextKey < keys.size() && keys[nextKey].first <= frame - cycleStart; ++nextKey) {
        const int32_t key = keys[nextKey].second;
        if (key >= 0) {
          keyboard->KeyDown(key);
          held.push_back(key);
        } else {
          keyboard->KeyUp(-1 - key);
          std::erase(held, -1 - key);
        }
      }
      // Time moves first, so that input and update both see this frame's tick.
      clock.Advance(static_cast<uint32_t>(kFrameMs));
      // Only HandleInput and Update are timed; texture uploads and the callback stay outside the
      // mean.
      const auto start = std::chrono::steady_clock::now();
      game->HandleInput(&input);
      game->Update(kFrameMs);
      updateMicros +=
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      Ostrel::TextureManager::GetInstance()->ProcessUploads();
      keyboard->EndFrame();
      outcome.frames = frame + 1;

      if (Player* player = game->GetPlayer()) {
        // The mask keeps the shift below the 32 bits of the set; weapon 3 sets the bit of value 8.
        outcome.weaponsHeld |= 1u << (player->GetWeapon() & 31);
        // Only a drop with the same weapon in hand counts as shots: 10 rounds down to 7 adds 3. A
        // change of weapon or a pickup just sets the new base for the next frame.
        if (player->GetWeapon() == heldWeapon && player->GetAmmo() < heldAmmo)
          outcome.shots += heldAmmo - player->GetAmmo();
        heldWeapon = player->GetWeapon();
        heldAmmo = player->GetAmmo();
      }
      if (options.onFrame) options.onFrame(frame, *game);

      const GamePhase phase = game->GetPhase();
      // Taken once per play of the level, because a won game stays in this phase while its time
      // runs down into the score. Later endings leave the result of the first alone.
      if (!decided && (phase == GamePhase::Won || phase == GamePhase::GameOver)) {
        decided = true;
        if (outcome.restarts == 0) {
          outcome.result = phase == GamePhase::Won ? ReplayResult::Won : ReplayResult::Lost;
          outcome.timeLeftMs = game->GetTimeLeft();
        }
      }
      // A loss is final at once; a win once its time bonus has been counted into the score.
      if (decided && (phase == GamePhase::GameOver || game->GetTimeLeft() <= 0.0)) {
        if (options.restartOnEnd) {
          // The level may end while the script holds keys. They are released so that the script's
          // first line again meets a keyboard with none of them down.
          for (int32_t key : held) keyboard->KeyUp(key);
          held.clear();
          keyboard->EndFrame();
          g_CurrentLevel = options.level;
          game->RestartLevel();
          nextKey = 0;
          // The loop still adds one after the continue, so the script's frame 0 falls on the next
          // frame.
          cycleStart = frame + 1;
          decided = false;
          ++outcome.restarts;
          continue;
        }
        if (phase == GamePhase::Won && options.fireAfterWin) {
          // Read before the press, which leads on to the next level and could change the player's
          // score.
          outcome.score = game->GetPlayer() ? game->GetPlayer()->GetScore() : 0;
          const int32_t fire = KeyOf(input, "fire");
          keyboard->ClearFrameKeys();
          keyboard->KeyDown(fire);
          game->HandleInput(&input);
          keyboard->KeyUp(fire);
          keyboard->EndFrame();
          // The extra HandleInput counts as a frame of its own: after frame index 99 the total is
          // 101.
          outcome.frames = frame + 2;
          break;
        }
        break;
      }
      if (game->GetPendingEvent()) break;  // the screen asked to be left
    }
    // A run that ended undecided reports the time that remains at its end.
    if (!decided && outcome.restarts == 0) outcome.timeLeftMs = game->GetTimeLeft();
    if (!(decided && options.fireAfterWin && outcome.result == ReplayResult::Won)) {
      if (Player* player = game->GetPlayer()) outcome.score = player->GetScore();
    }
    outcome.currentLevel = g_CurrentLevel;
    outcome.updateMicros = outcome.frames ? updateMicros / outcome.frames : 0.0;
    game->Leave();
    game.reset();
    EmptyGrid();
    // The source refers to the local generator, so it is taken out before that goes out of scope.
    Ostrel::SetRandomSource({});
    SoundBank::DestroyInstance();

    // What the profile on disc says now (the run's working folder is the scratch one).
    ResetPlayerConfig();
    if (fs::exists(fs::path(scratch.Dir().Path()) / "data" / "profile.cfg")) {
      LoadPlayerConfig();
      // The tables count from 0: level 10 has its stars at index 9, and the unlock flag of level
      // 11 is at index 10. Hence the second check is a strict one, as the last level has no next
      // entry.
      if (options.level >= 1 && options.level <= kProfileLevels)
        outcome.savedStars = g_LevelStars[options.level - 1];
      if (options.level < kProfileLevels) outcome.savedNextUnlocked = g_LevelUnlocked[options.level];
    }
    ResetPlayerConfig();
  }
  return outcome;
}

}  // namespace Testing
