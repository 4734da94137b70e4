#!/usr/bin/env bash
# The real game driven by synthetic input to the screens a player reaches from the main menu,
# and back from each: the community panel (a link goes to the URL opener, which here only
# records it; the menu stays) closed by "back"; the character selection and its back furnace;
# the level selection and its back furnace; level 48 (a tiny level here) left through the pause
# menu's quit, which returns to the level selection on that level's page. A picture of each
# screen is saved (screens_<screen>.png, see lib/walk.sh) and checked at a few places. Closing
# the window ends with 0.
source "$(dirname "$0")/common.sh"
WALK_NAME=screens
source "$(dirname "$0")/lib/walk.sh"

start_walk
to_mainmenu

# The community furnace slides in the panel of web links.
click_to 768 480 community_panel 10
sleep 0.8
click_at 884 330
URL=$(sed -n 's/^url_dobs *= *//p' "$PD_DATA_DIR/settings.cfg")
[[ -n "$URL" ]] || fail "no url_dobs in the settings"
for _ in $(seq 50); do
  [[ -s "$WORK/opened.txt" ]] && break
  sleep 0.2
done
[[ "$(cat "$WORK/opened.txt" 2>/dev/null)" == "$URL" ]] ||
  fail "the link opened '$(cat "$WORK/opened.txt" 2>/dev/null)', not '$URL'"
wait_screen community_panel 5 community_link
xdotool key Escape
wait_screen mainmenu 10 mainmenu_panel_closed

# Character selection and back; again, a character, the level selection and back.
click_to 512 480 selectcharacter 30
click_to 64 704 mainmenu 30 mainmenu_from_selectcharacter
click_to 512 480 selectcharacter 30 selectcharacter_again
click_to 206 284 selectlevel 60
click_to 64 704 selectcharacter 30 selectcharacter_from_selectlevel
click_to 206 284 selectlevel 60 selectlevel_again
to_lastpage

# Level 48, paused ("back" pauses only once play runs, so it is pressed until the menu shows),
# then quit: back to the level selection, on that level's page.
click_to 768 540 game 60
skip_intro
for _ in $(seq 10); do
  sleep 0.5
  xdotool key Escape
  sleep 1.2
  grab_window "$WINDOW" "$WORK/now.png" || fail "cannot read the window"
  looks_like_paused "$WORK/now.png" && break
done
wait_screen paused 10
click_to 100 494 lastpage 30 lastpage_from_game

"$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
wait_game 30
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
[[ $(wc -l <"$WORK/opened.txt") -eq 1 ]] || fail "more than one address opened"
echo "screens_walk: ok"
