#pragma once

#include <cstdint>
#include <string>

namespace Testing {

// The mechanics a level can be made to need, and how a replay takes one away. A set of them is
// a mask of MechanicBit values.
//
//   bumbreak   a bum-break that cracks a block; taken away: the key is kept up while the cell
//              below holds a block it would crack (a vertical goal can still be pressed)
//   kick       a kick that cracks a block; taken away: likewise, for the cell ahead
//   push       a block pushed aside by walking into it; taken away: blocks no longer slide
//              (goal plungers still do)
//   fart, rocket, bomb, parabomb
//              that weapon fired; taken away: fire is kept up while it is held
//   scaffold   a scaffold built; taken away: scaffold pickups give nothing
//   star       star power held; taken away: star pickups (and the yellow activator's) give nothing
//   helmet     a helmet that took a falling block; taken away: helmet pickups give nothing
//   chains     a chain of blue or red blocks formed; taken away: chains never multiply
enum class Mechanic { Bumbreak, Kick, Push, Fart, Rocket, Bomb, Parabomb, Scaffold, Star, Helmet, Chains };
constexpr int kMechanicCount = 11;

constexpr unsigned MechanicBit(Mechanic mechanic) { return 1u << static_cast<int>(mechanic); }
const char* MechanicName(Mechanic mechanic);
// The names of a set, comma-separated; "none" for the empty set.
std::string MechanicNames(unsigned set);

// The mechanics of a script's "# <key>: <mechanic> ..." lines, e.g. key "needs" (any number of
// such lines; the rest of the script is not read). False with a message naming the line on an
// unknown name.
bool ReadMechanics(const std::string& script, const std::string& key, unsigned& set, std::string& error);
// One name, or several separated by commas.
bool ParseMechanics(const std::string& names, unsigned& set);

// What the take-away looks at when one of the script's keys is down during play.
struct ActionView {
  int32_t weapon = 0;           // the player's weapon (Player::kFart ...)
  bool crackableBelow = false;  // the cell under the player holds a block a hit would crack
  bool crackableAhead = false;  // the cell the player faces, likewise
};

// True when, with the mechanics of `withheld` taken away, the key of `action` is kept up.
bool KeptUp(unsigned withheld, const std::string& action, const ActionView& view);

// The pickup types (bit 1 << block type) that give nothing with the mechanics of `withheld`
// taken away.
uint32_t RefusedPickups(unsigned withheld);

}  // namespace Testing
