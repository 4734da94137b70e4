/*
 * Checks the rules by which a level can be played with some mechanics taken away. A set of
 * mechanics is a bit mask, read from comment lines of a script or from a comma list and turned
 * back into names. That mask then decides two things: KeptUp says whether an action's key must
 * stay up in the present view, and RefusedPickups gives the block types that must not be
 * collected.
 */
#include "support/LevelMechanics.h"

#include <gtest/gtest.h>

#include <string>

#include "game/BlockType.h"
#include "game/Player.h"

using Testing::ActionView;
using Testing::Mechanic;
using Testing::MechanicBit;

namespace {

// The lowest kMechanicCount bits, all set; a count of 3 would give binary 111.
constexpr unsigned kAll = (1u << Testing::kMechanicCount) - 1;

}  // namespace

// Lines with the same keyword add up, so kick and rocket, then kick and chains, give three bits. A
// misspelt keyword or a missing colon makes a line an ordinary comment, while an unknown mechanic
// after the right keyword fails with its line number.
TEST(LevelMechanicsTest, ReadsTheNeedsLinesOfAScript) {
  const struct {
    const char* script;
    bool ok;
    unsigned set;
    const char* error;
  } cases[] = {
      {"# introduces: x\n# needs: kick rocket\n0 tap fire\n  #needs: kick chains\n", true,
       MechanicBit(Mechanic::Kick) | MechanicBit(Mechanic::Rocket) | MechanicBit(Mechanic::Chains), ""},
      {"# needs:\n0 tap fire  # needs: star\n", true, 0, ""},  // only whole comment lines count
      {"# need: kick\n# needs kick\n", true, 0, ""},
      {"# introduces: bombs\n# needs: bomb sword\n", false, 0, "line 2: unknown mechanic 'sword'"},
      {"# needs: kick,rocket\n", false, 0, "line 1: unknown mechanic 'kick,rocket'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // A value no case expects, so a script without mechanics passes only if the call writes 0.
    unsigned set = 99;
    std::string error;
    EXPECT_EQ(Testing::ReadMechanics(c.script, "needs", set, error), c.ok);
    if (c.ok) EXPECT_EQ(set, c.set);
    EXPECT_EQ(error, c.error);
  }
  // The keyword is an argument: asking for "without" must skip the needs line.
  unsigned set = 0;
  std::string error;
  ASSERT_TRUE(Testing::ReadMechanics("# without: parabomb\n# needs: kick\n", "without", set, error));
  EXPECT_EQ(set, MechanicBit(Mechanic::Parabomb));
}

// Lists here are joined by commas, where script lines use spaces. Empty entries and wrong case are
// errors, and so is an empty list, although the empty set prints as none.
TEST(LevelMechanicsTest, NamesGoBothWays) {
  unsigned set = 0;
  ASSERT_TRUE(Testing::ParseMechanics("bumbreak,helmet,chains", set));
  EXPECT_EQ(Testing::MechanicNames(set), "bumbreak,helmet,chains");
  ASSERT_TRUE(Testing::ParseMechanics(Testing::MechanicNames(kAll), set));
  EXPECT_EQ(set, kAll);
  EXPECT_EQ(Testing::MechanicNames(0), "none");
  for (const char* bad : {"", "kick,", "kick,,star", "Kick", "pushes"})
    EXPECT_FALSE(Testing::ParseMechanics(bad, set)) << bad;
}

// A key is kept up only when it would use a mechanic taken away: fire with that weapon in hand,
// a kick or bum-break that would crack a block.
TEST(LevelMechanicsTest, KeysAreKeptUpOnlyWhenTheyWouldUseAWithheldMechanic) {
  // The fields are the weapon in hand, whether a block would crack below, and whether one would
  // crack ahead.
  const ActionView none{};
  const ActionView rocket{Player::kRocket, false, false};
  const ActionView fart{Player::kFart, false, false};
  const ActionView parabomb{Player::kParabomb, false, false};
  const ActionView blocks{Player::kNoWeapon, true, true};
  const ActionView below{Player::kNoWeapon, true, false};
  const ActionView ahead{Player::kNoWeapon, false, true};
  // Taking away all but the parabomb still lets it fire, since just the weapon in hand counts.
  // Kick looks at the block ahead and bumbreak at the one below, so each is free when its own
  // block is missing.
  const struct {
    unsigned withheld;
    const char* action;
    ActionView view;
    bool keptUp;
  } cases[] = {
      {0, "fire", rocket, false},
      {MechanicBit(Mechanic::Rocket), "fire", rocket, true},
      {MechanicBit(Mechanic::Rocket), "fire", parabomb, false},
      {MechanicBit(Mechanic::Rocket), "fire", none, false},  // dismissing a notice, say
      {MechanicBit(Mechanic::Fart), "fire", fart, true},
      {MechanicBit(Mechanic::Bomb) | MechanicBit(Mechanic::Parabomb), "fire", parabomb, true},
      {kAll & ~MechanicBit(Mechanic::Parabomb), "fire", parabomb, false},
      {MechanicBit(Mechanic::Kick), "kick", ahead, true},
      {MechanicBit(Mechanic::Kick), "kick", below, false},  // nothing to crack ahead
      {MechanicBit(Mechanic::Kick), "bumbreak", blocks, false},
      {MechanicBit(Mechanic::Bumbreak), "bumbreak", below, true},
      {MechanicBit(Mechanic::Bumbreak), "bumbreak", ahead, false},  // a vertical goal below, say
      {MechanicBit(Mechanic::Bumbreak), "kick", blocks, false},
      {kAll, "move_left", blocks, false},
      {kAll, "jump", rocket, false},
      {MechanicBit(Mechanic::Scaffold) | MechanicBit(Mechanic::Star) | MechanicBit(Mechanic::Helmet) |
           MechanicBit(Mechanic::Chains),
       "fire", rocket, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " without " + Testing::MechanicNames(c.withheld));
    EXPECT_EQ(Testing::KeptUp(c.withheld, c.action, c.view), c.keptUp);
  }
}

TEST(LevelMechanicsTest, PickupMechanicsRefuseTheirPickups) {
  // One bit for each block type, so the types passed in must be below 32.
  auto bits = [](std::initializer_list<int> types) {
    uint32_t set = 0;
    for (int type : types) set |= 1u << type;
    return set;
  };
  EXPECT_EQ(Testing::RefusedPickups(MechanicBit(Mechanic::Scaffold)),
            bits({SCAFFOLD_T3, SCAFFOLD_T4, SCAFFOLD_T5}));
  EXPECT_EQ(Testing::RefusedPickups(MechanicBit(Mechanic::Star) | MechanicBit(Mechanic::Helmet)),
            bits({STAR, HELMUT}));
  // Weapons are taken away at the fire key, kicks and bum-breaks at theirs, chains in the grid.
  EXPECT_EQ(Testing::RefusedPickups(kAll & ~(MechanicBit(Mechanic::Scaffold) | MechanicBit(Mechanic::Star) |
                                             MechanicBit(Mechanic::Helmet))),
            0u);
}
