#!/usr/bin/env bash
# The real game driven by synthetic input from the splash through the main menu, the character
# selection and the level selection into level 1; a picture of each screen is saved (as
# walk_<screen>.png, see lib/walk.sh) and checked at a few places; on the way the high-score
# furnace opens the options screen and its back furnace returns. Closing the window ends with 0.
source "$(dirname "$0")/common.sh"
WALK_NAME=walk
source "$(dirname "$0")/lib/walk.sh"

start_walk
to_mainmenu
click_to 960 704 optionsstate 30
click_to 192 684 mainmenu 30 mainmenu_from_optionsstate
click_to 512 480 selectcharacter 30
# The pipe comes down, the character drops and rides the belt off: then the level selection.
click_to 206 284 selectlevel 60
click_to 256 140 game 60

"$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
wait_game 30
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
echo "menu_walk: ok"
