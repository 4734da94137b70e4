#pragma once

#include <functional>
#include <string>
#include <vector>

class GameState;

namespace Testing {

// Plays a level on the game screen without a window, faster than real time, from a script of
// key presses: Enter, then per frame the script's presses and releases, HandleInput, Update with
// 16 ms (the tick clock moves 16 ms too), then Leave. The random source is seeded, so one level,
// script and seed always give the same outcome.
//
// Script format: plain text, one instruction a line; '#' starts a comment, blank lines are
// skipped. Frames count from 0, the first frame after Enter.
//
//   <frame> press <action>     the action's key goes down at the start of that frame
//   <frame> release <action>   the action's key goes up at the start of that frame
//   <frame> tap <action>       down at that frame, up at the next
//   <frame> wait <condition> within <frames>
//                              from that frame on, the script stands still (held keys stay
//                              held) until the condition holds; it is tested at the start of
//                              each frame. Every later line then comes that many frames later.
//                              When the condition has not held after <frames> frames, the
//                              replay ends as failed, naming the line.
//   end <frame>                play at most this many frames (default 20000)
//
// Actions are the game's key actions: move_left, move_right, jump, bumbreak, kick, fire, back.
// A held key stays held until released. Conditions:
//
//   weapon <none|fart|rocket|bomb|parabomb>   the player holds that weapon
//   scaffolds <n>                             the player has at least n scaffolds
//   star                                      the player has star power
//   helmet                                    the player wears at least one helmet
//   at <col> <row>                            the player is in that cell
//   cell <col> <row> <type>                   the cell holds a block of that type (the number
//                                             of the block type; 0 for an empty cell)
//
// Lines of one frame keep their order, a wait among them included. Example, run left for a
// second, jump once, then go on once a rocket is in hand (at most 10 s later):
//
//   0 press move_left
//   62 release move_left
//   62 tap jump
//   70 wait weapon rocket within 625
//   70 tap fire
//
// A level's solution script also says which mechanics the level is built to need, in comment
// lines read by the level checks (tests/tools/check_level.cpp), the names those of
// support/LevelMechanics.h:
//
//   # needs: <mechanic> ...      e.g. "# needs: scaffold parabomb"
//
// The checks then want every winning run of the solution to use each of them, and no run with
// one of them taken away (ReplayOptions::withheld) to win. An attempt, a script that tries a way
// round some of them (solutions/levelNN.<name>.txt), names them the same way and is played
// with them taken away:
//
//   # without: <mechanic> ...    e.g. "# without: parabomb"
struct ReplayEvent {
  int frame = 0;
  bool down = true;
  std::string action;
  int line = 0;  // the script line it comes from
};

enum class ReplayCondition { Weapon, Scaffolds, Star, Helmet, At, Cell };

struct ReplayWait {
  int frame = 0;
  ReplayCondition condition = ReplayCondition::Weapon;
  int a = 0, b = 0, c = 0;  // weapon; scaffold count; column, row (and block type)
  int within = 0;
  int line = 0;
};

struct ReplayScript {
  std::vector<ReplayEvent> events;  // in frame order (stable for one frame)
  std::vector<ReplayWait> waits;    // in frame order
  int endFrame = 20000;
};

// False with a message naming the line when the script is malformed.
bool ParseReplayScript(const std::string& text, ReplayScript& script, std::string& error);

struct ReplayOptions {
  std::string dataDir;    // the generated data folder (textures, sprites, fonts ...)
  std::string levelFile;  // a level file played as level `level`; empty: the data folder's own
  int level = 10;         // 1-48
  int character = 0;      // 0-7
  unsigned seed = 1;
  ReplayScript script;
  // After a won level's bonus is counted, press "fire" once more, as a player would: the next
  // level is unlocked and started (the run ends there).
  bool fireAfterWin = false;
  // Endurance runs: when the level ends (lost, or won and its bonus counted) it is restarted on
  // the same screen, keys released and the script played again from its first line, until the
  // script's end frame. The outcome's result is that of the first ending.
  bool restartOnEnd = false;
  // Called after every frame, for tests that follow the play.
  std::function<void(int frame, GameState& game)> onFrame;
  // Mechanics taken away (a set of support/LevelMechanics.h): during play the script's keys
  // that would use them are kept up, and the pickups that give them give nothing.
  unsigned withheld = 0;
  // A wait that does not end in time lets the script go on with its next lines instead of
  // ending the replay (for a script played with a mechanic taken away).
  bool waitsMayFail = false;
};

// WaitFailed: a wait's condition did not hold in time (the outcome's failure names the line).
enum class ReplayResult { Won, Lost, Unfinished, LoadFailed, WaitFailed };

struct ReplayOutcome {
  ReplayResult result = ReplayResult::Unfinished;
  int score = 0;
  double timeLeftMs = 0.0;    // when the level was won or lost (before the bonus is counted), else at the end
  int frames = 0;             // frames played
  double updateMicros = 0.0;  // mean cost of HandleInput + Update per frame
  // What the play used: the weapons held at some time (bit 1 << weapon) and the rounds fired.
  unsigned weaponsHeld = 0;
  int shots = 0;
  // Mechanics (sets of support/LevelMechanics.h) the play used, and those whose take-away would
  // have changed it: a run with only others taken away plays exactly like this one.
  unsigned used = 0;
  unsigned wouldWithhold = 0;
  // The level's stars, whether the next level is unlocked and the level now current, as the
  // profile saved in the scratch folder reads back after the run (-1 when it has no file).
  int savedStars = -1;
  int savedNextUnlocked = -1;
  int currentLevel = 0;
  int restarts = 0;     // with restartOnEnd
  std::string failure;  // with WaitFailed: which wait, from which frame
};

const char* ResultName(ReplayResult result);

// Plays in a scratch working directory whose data/ shows the data folder and the level file;
// the profile and score files the game writes stay there, are read back into the outcome, and
// go with it (the profile globals are left reset).
ReplayOutcome PlayLevelReplay(const ReplayOptions& options);

}  // namespace Testing
