#!/usr/bin/env bash
# The real game driven by synthetic input from the splash through the main menu, the character
# selection and the level selection into level 1; a picture of each screen is saved (into
# $PD_SHOT_DIR, by default <build>/screenshots) and checked at a few places; on the way the
# high-score furnace opens the options screen and its back furnace returns. A main-menu button
# whose screen this build does not have only writes a log line. Closing the window ends with 0.
source "$(dirname "$0")/common.sh"
TITLE="Plonkety Dobs"
BUILD_DIR=$(cd "$(dirname "$PD_GAME")/.." && pwd)
SHOTS=${PD_SHOT_DIR:-$BUILD_DIR/screenshots}
mkdir -p "$SHOTS"

# A data folder of links to the generated data, so the profile and the high scores start fresh.
mkdir -p "$WORK/run/data"
for entry in "$PD_DATA_DIR"/*; do
  case "$(basename "$entry")" in HISCORES.BIN | profile.cfg) continue ;; esac
  ln -s "$entry" "$WORK/run/data/$(basename "$entry")"
done
(cd "$WORK/run" && exec "$PD_GAME") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
trap 'kill "$GAME_PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT

for _ in $(seq 300); do
  xwininfo -name "$TITLE" >/dev/null 2>&1 && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended early"
  sleep 0.1
done
WINDOW=$(xwininfo -name "$TITLE" | awk '/Window id:/{print $4}')
[[ -n "$WINDOW" ]] || fail "no window"

# 1 when some pixel of the w x h box centred on (x, y) of the picture meets the fx condition.
box_has() {
  convert "$1" -crop "$4x$5+$(($2 - $4 / 2))+$(($3 - $5 / 2))" +repage -fx "($6)?1:0" -format "%[fx:maxima]" info:
}

YELLOW="r>0.9&&g>0.8&&b<0.6"
WHITE="r>0.9&&g>0.9&&b>0.9"
GREEN="g>0.55&&r<0.4&&b<0.4"
ORANGE="r>0.9&&g>0.5&&g<0.8&&b<0.3"
DARK_BLUE="b>0.35&&r<0.2&&g<0.2"

# What each screen shows, checked on a picture given as $1.
looks_like_splash() { [[ $(box_has "$1" 512 340 40 40 "$YELLOW") == 1 ]]; }        # the flame of the logo
looks_like_mainmenu() {                                                            # the play furnace
  [[ $(box_has "$1" 512 480 16 16 "$WHITE") == 1 && $(box_has "$1" 512 480 90 90 "$GREEN") == 1 ]]
}
looks_like_optionsstate() {                                                        # the top high-score row
  [[ $(box_has "$1" 512 204 300 24 "$YELLOW") == 1 && $(box_has "$1" 512 480 90 90 "$GREEN") == 0 ]]
}
looks_like_selectcharacter() { [[ $(box_has "$1" 206 290 40 60 "$ORANGE") == 1 ]]; }  # the first character
looks_like_selectlevel() {                                                         # level 2 locked, level 1 not
  [[ $(box_has "$1" 560 170 8 8 "$DARK_BLUE") == 1 && $(box_has "$1" 300 170 8 8 "$DARK_BLUE") == 0 ]]
}
looks_like_game() {                                                                # the goal's arrow in level 1
  [[ $(box_has "$1" 865 638 40 30 "$YELLOW") == 1 ]]
}

# Takes pictures until the screen $1 is seen (at most $2 seconds); keeps the last one.
wait_screen() {
  local shot="$SHOTS/walk_$1.png"
  for _ in $(seq $(($2 * 2))); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on the way to $1"
    grab_window "$WINDOW" "$shot" || continue
    if "looks_like_$1" "$shot"; then
      echo "menu_walk: $shot"
      return 0
    fi
    sleep 0.5
  done
  fail "no $1 screen within $2 s (last picture $shot)"
}

# Points at (x, y), lets a frame see the pointer there, then clicks.
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.4
  xdotool click 1
}

wait_screen splash 90
# Without a window manager the keys go to the window that has the focus.
xdotool windowfocus "$WINDOW" 2>/dev/null || true
xdotool key space

wait_screen mainmenu 30
sleep 1.5  # the furnaces have slid in: the pointer picks them now
# The high-score furnace opens the options screen on its high-score page; its back furnace
# leads back to the main menu.
click_at 960 704
wait_screen optionsstate 30
sleep 1.5
click_at 192 684
wait_screen mainmenu 30
sleep 1.5
click_at 512 480

wait_screen selectcharacter 30
sleep 1.5
click_at 206 284

# The pipe comes down, the character drops and rides the belt off: then the level selection.
wait_screen selectlevel 60
sleep 1.5
click_at 256 140

wait_screen game 60

"$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
wait_game 30
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
echo "menu_walk: ok"
