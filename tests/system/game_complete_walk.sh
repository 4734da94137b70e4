#!/usr/bin/env bash
# The real game driven by synthetic input through the end of the game: a character and level 48
# (a tiny level here, won by running right) chosen through the menus, the level won, "fire"
# leads to the game complete screen (pictures as it starts, once its pipes are up and when a
# character is thrown), "fire" again to the name entry of the high-score screen. The last level
# keeps its stars and opens no other level; the name typed goes into the table, which the
# options screen's high-score page (the main menu's high-score furnace) then shows. The main
# menu's exit furnace ends the program with 0. Pictures: game_complete_<screen>.png (see
# lib/walk.sh).
source "$(dirname "$0")/common.sh"
WALK_NAME=game_complete
source "$(dirname "$0")/lib/walk.sh"

start_walk
to_mainmenu
click_to 512 480 selectcharacter 30
click_to 206 284 selectlevel 60
to_lastpage

click_to 768 540 game 60
skip_intro
xdotool keydown Right
wait_screen won 30
xdotool keyup Right

# "fire" once the time bonus is counted leads on.
fire_past_won
wait_screen gamecomplete 30
wait_screen gamecomplete_pipes 30
wait_screen gamecomplete_throw 30

# The last level keeps its three stars and unlocks nothing more.
[[ $(profile_value $((3 + 48 + 47))) -eq 3 ]] || fail "level 48 has $(profile_value 98) stars, not 3"
for level in $(seq 2 47); do
  [[ $(profile_value $((2 + level))) -eq 0 ]] || fail "level $level got unlocked"
done

# The whole game's score earns a row: "fire" leads to the name entry, the name goes into the
# table and the level selection follows (on the last level's page); its back furnaces lead to
# the main menu, and the options screen's high-score page shows the name.
xdotool key space
wait_screen highscore 30
click_at 522 384
xdotool type --delay 80 Zed
click_at 512 444
wait_screen lastpage 30 selectlevel_from_highscore
grep -aq Zed "$WORK/run/data/HISCORES.BIN" || fail "the name is not in the high-score table"
click_to 64 704 selectcharacter 30 selectcharacter_from_selectlevel
click_to 64 704 mainmenu 30 mainmenu_from_selectcharacter
click_to 960 704 optionsstate 30
click_to 192 684 mainmenu 30 mainmenu_from_optionsstate

# The exit furnace ends the program.
sleep 1.5
click_at 64 704
wait_game 30
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
echo "game_complete_walk: ok"
