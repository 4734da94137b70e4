/*
 * Turns sets of mechanics into text and back, and decides what a replay holds back when some are
 * taken away. Bit i of a set belongs to entry i of the name table, so naming and parsing rest on
 * that one order. ReadMechanics picks the matching comment lines out of a script and passes their
 * words to ParseMechanics, while KeptUp and RefusedPickups answer from their arguments alone.
 */
#include "support/LevelMechanics.h"

#include <sstream>

#include "game/BlockType.h"
#include "game/Player.h"

namespace Testing {
namespace {

// Indexed by the enum's value, so the order must stay that of Mechanic in the header.
const char* const kNames[kMechanicCount] = {"bumbreak", "kick",     "push", "fart",   "rocket", "bomb",
                                            "parabomb", "scaffold", "star", "helmet", "chains"};

// The mechanic of each firing weapon.
const std::pair<int32_t, Mechanic> kWeapons[] = {{Player::kFart, Mechanic::Fart},
                                                 {Player::kRocket, Mechanic::Rocket},
                                                 {Player::kBomb, Mechanic::Bomb},
                                                 {Player::kParabomb, Mechanic::Parabomb}};

bool Has(unsigned set, Mechanic mechanic) { return (set & MechanicBit(mechanic)) != 0; }

}  // namespace

const char* MechanicName(Mechanic mechanic) { return kNames[static_cast<int>(mechanic)]; }

std::string MechanicNames(unsigned set) {
  std::string names;
  for (int i = 0; i < kMechanicCount; ++i) {
    if (!Has(set, static_cast<Mechanic>(i))) continue;
    if (!names.empty()) names += ',';
    names += kNames[i];
  }
  return names.empty() ? "none" : names;
}

bool ReadMechanics(const std::string& script, const std::string& key, unsigned& set, std::string& error) {
  std::istringstream lines(script);
  std::string line;
  unsigned found = 0;
  for (int number = 1; std::getline(lines, line); ++number) {
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line[hash] != '#') continue;
    std::istringstream words(line.substr(hash + 1));
    std::string word;
    if (!(words >> word) || word != key + ":") continue;
    for (std::string name; words >> name;) {
      unsigned one = 0;
      // ParseMechanics would accept a comma list, but these lines part names by blanks, so a word
      // with a comma is refused here.
      if (name.find(',') != std::string::npos || !ParseMechanics(name, one)) {
        error = "line " + std::to_string(number) + ": unknown mechanic '" + name + "'";
        return false;
      }
      found |= one;
    }
  }
  set = found;
  return true;
}

bool ParseMechanics(const std::string& names, unsigned& set) {
  unsigned found = 0;
  for (size_t from = 0;;) {
    const size_t comma = names.find(',', from);
    // Without a further comma the length is npos and substr takes the rest. A blank piece, as in
    // "kick,,push", matches no name and fails, leaving the caller's set untouched.
    const std::string name = names.substr(from, comma == std::string::npos ? comma : comma - from);
    int i = 0;
    while (i < kMechanicCount && name != kNames[i]) ++i;
    if (i == kMechanicCount) return false;
    found |= 1u << i;
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  set = found;
  return true;
}

bool KeptUp(unsigned withheld, const std::string& action, const ActionView& view) {
  if (action == "bumbreak") return Has(withheld, Mechanic::Bumbreak) && view.crackableBelow;
  if (action == "kick") return Has(withheld, Mechanic::Kick) && view.crackableAhead;
  // Depends on the weapon in hand: with Rocket withheld, fire is kept up while a rocket is held
  // and works again once a bomb is.
  if (action == "fire") {
    for (auto [weapon, mechanic] : kWeapons)
      if (view.weapon == weapon) return Has(withheld, mechanic);
  }
  return false;
}

uint32_t RefusedPickups(unsigned withheld) {
  uint32_t types = 0;
  if (Has(withheld, Mechanic::Scaffold)) types |= 1u << SCAFFOLD_T5 | 1u << SCAFFOLD_T4 | 1u << SCAFFOLD_T3;
  if (Has(withheld, Mechanic::Star)) types |= 1u << STAR;
  if (Has(withheld, Mechanic::Helmet)) types |= 1u << HELMUT;
  return types;
}

}  // namespace Testing
