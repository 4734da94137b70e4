# Helpers for the scripts that walk the real game's screens with synthetic input (sourced after
# common.sh, with WALK_NAME set to the script's name: pictures are saved as
# $PD_SHOT_DIR/<WALK_NAME>_<screen>.png, by default in <build>/screenshots).
TITLE="Plonkety Dobs"
BUILD_DIR=$(cd "$(dirname "$PD_GAME")/.." && pwd)
SHOTS=${PD_SHOT_DIR:-$BUILD_DIR/screenshots}
mkdir -p "$SHOTS"

# Starts the game in $WORK/run with a data folder of links to the generated data, except that
# the last level is the tiny one of fixtures/last_level.lvl (won by running right) and the
# profile has levels 1 and 48 open; the high scores start fresh. The browser hand-off starts
# xdg-open: the one on the path here only writes the address to $WORK/opened.txt, so no browser
# opens on the test display. The player's own settings file is not read. Sets GAME_PID and
# WINDOW, and keeps the empty high-score table the start wrote as $WORK/hiscores_at_start.
# Arguments: another program than $PD_GAME to start there, and its arguments.
start_walk() {
  mkdir -p "$WORK/bin" "$WORK/config" "$WORK/run/data/levels"
  cat >"$WORK/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$*" >>"$WORK/opened.txt"
OPENER
  chmod +x "$WORK/bin/xdg-open"
  export PATH="$WORK/bin:$PATH" XDG_CONFIG_HOME="$WORK/config"

  local entry
  for entry in "$PD_DATA_DIR"/*; do
    case "$(basename "$entry")" in HISCORES.BIN | profile.cfg | levels) continue ;; esac
    ln -s "$entry" "$WORK/run/data/$(basename "$entry")"
  done
  for entry in "$PD_DATA_DIR"/levels/*; do
    [[ "$(basename "$entry")" == level48.lvl ]] && continue
    ln -s "$entry" "$WORK/run/data/levels/$(basename "$entry")"
  done
  cp "$PD_SOURCE_DIR/tests/system/fixtures/last_level.lvl" "$WORK/run/data/levels/level48.lvl"
  local value
  for value in $(profile_values); do i32 "$value"; done >"$WORK/run/data/profile.cfg"
  [[ $(stat -c %s "$WORK/run/data/profile.cfg") -eq 396 ]] || fail "the profile is not 396 bytes"

  local program=${1:-$PD_GAME}
  shift || true
  (cd "$WORK/run" && exec "$program" "$@") >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  trap 'kill "$GAME_PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT
  wait_window
  for _ in $(seq 100); do
    [[ -s "$WORK/run/data/HISCORES.BIN" ]] && break
    sleep 0.1
  done
  [[ -s "$WORK/run/data/HISCORES.BIN" ]] || fail "no high-score table written at start-up"
  cp "$WORK/run/data/HISCORES.BIN" "$WORK/hiscores_at_start"
}

# The profile: 99 little-endian 32-bit values (music off, sound off, hints off, the 48 unlock
# flags, the 48 star ratings).
i32() { printf "\\x$(printf %02x "$1")\\x00\\x00\\x00"; }
profile_values() {
  echo 0 0 0 1
  for _ in $(seq 46); do echo 0; done
  echo 1
  for _ in $(seq 48); do echo 0; done
}
# The i-th value (from 0) of the game's profile file.
profile_value() { od -An -tu4 -j $(($1 * 4)) -N 4 "$WORK/run/data/profile.cfg" | tr -d ' '; }

# 1 when some pixel of the w x h box centred on (x, y) of the picture meets the fx condition.
box_has() {
  convert "$1" -crop "$4x$5+$(($2 - $4 / 2))+$(($3 - $5 / 2))" +repage -fx "($6)?1:0" -format "%[fx:maxima]" info:
}
has() { [[ $(box_has "$@") == 1 ]]; }
# Every pixel of the box meets the condition.
all_of() {
  [[ $(convert "$1" -crop "$4x$5+$(($2 - $4 / 2))+$(($3 - $5 / 2))" +repage -fx "($6)?1:0" \
    -format "%[fx:minima]" info:) == 1 ]]
}

YELLOW="r>0.9&&g>0.8&&b<0.6"
WHITE="r>0.9&&g>0.9&&b>0.9"
GREEN="g>0.55&&r<0.4&&b<0.4"
RED="r>0.75&&g<0.35&&b<0.35"
ORANGE="r>0.9&&g>0.5&&g<0.8&&b<0.3"
DARK_BLUE="b>0.35&&r<0.2&&g<0.2"
GOLD="r>0.6&&g>0.4&&g<0.7&&b<0.3"
# A thrown character (red, orange, yellow, green or cyan) against the purple sky.
CHARACTER="(r>0.7&&b<0.4&&g<0.9)||(g>0.6&&r<0.45)"

# What each screen shows, checked on a picture given as $1.
looks_like_splash() { has "$1" 512 340 40 40 "$YELLOW"; }                  # the flame of the logo
looks_like_mainmenu() {                                                    # the play furnace, no panel
  has "$1" 512 480 16 16 "$WHITE" && has "$1" 512 480 90 90 "$GREEN" && ! looks_like_community_panel "$1"
}
looks_like_community_panel() {                                             # two of its four links
  has "$1" 964 240 30 30 "$ORANGE" && has "$1" 884 438 30 30 "$GREEN"
}
looks_like_selectcharacter() { has "$1" 206 290 40 60 "$ORANGE"; }         # the first character
looks_like_selectlevel() {                                                 # page 1: level 1 open, 2 locked
  has "$1" 560 170 8 8 "$DARK_BLUE" && ! has "$1" 300 170 8 8 "$DARK_BLUE"
}
looks_like_lastpage() {                                                    # page 6: level 41 locked, 48 open
  has "$1" 300 170 8 8 "$DARK_BLUE" && has "$1" 560 560 8 8 "$DARK_BLUE" && ! has "$1" 820 560 8 8 "$DARK_BLUE"
}
looks_like_game() { has "$1" 955 30 110 24 "$WHITE"; }                     # "Level 48" at the top right
looks_like_paused() { has "$1" 100 494 30 30 "$RED" && has "$1" 140 384 30 30 "$GREEN"; }  # quit, resume
looks_like_won() { has "$1" 512 255 40 40 "$YELLOW" && looks_like_game "$1"; }  # the level's stars
looks_like_gamecomplete() {                                                # its stars and yellow title
  has "$1" 512 85 40 40 "$YELLOW" && has "$1" 512 185 200 40 "$YELLOW" && ! looks_like_game "$1"
}
looks_like_gamecomplete_pipes() {                                          # the first and last pipes are up
  looks_like_gamecomplete "$1" && has "$1" 152 598 50 16 "$GOLD" && has "$1" 872 748 50 16 "$GOLD"
}
looks_like_gamecomplete_throw() {                                          # a character in the air
  looks_like_gamecomplete_pipes "$1" &&
    { has "$1" 152 260 80 520 "$CHARACTER" || has "$1" 872 300 80 600 "$CHARACTER"; }
}
looks_like_community() {                                                  # the web address, the Facebook image
  has "$1" 500 258 300 16 "$RED" && has "$1" 554 364 30 30 "$ORANGE"
}
looks_like_highscore() {                                                   # the grey name field
  all_of "$1" 520 365 400 6 "r>0.5&&r<0.7&&g>0.5&&g<0.7&&b>0.52&&b<0.72" && ! looks_like_game "$1"
}
looks_like_optionsstate() {                                                # the top high-score row
  has "$1" 512 204 300 24 "$YELLOW" && ! has "$1" 512 480 90 90 "$GREEN"
}

# Takes pictures until the screen $1 is seen (at most $2 seconds); keeps the last one as
# <WALK_NAME>_$1.png, or as <WALK_NAME>_$3.png when a third argument names it.
wait_screen() {
  local shot="$SHOTS/${WALK_NAME}_${3:-$1}.png"
  for _ in $(seq $(($2 * 2))); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on the way to $1"
    grab_window "$WINDOW" "$shot" || continue
    if "looks_like_$1" "$shot"; then
      echo "$WALK_NAME: $shot"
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

# After the screen's furnaces have slid in, clicks (x, y) and waits for the screen $3 (at most
# $4 seconds; the picture is named after $5 when given).
click_to() {
  sleep 1.5
  click_at "$1" "$2"
  wait_screen "$3" "$4" "${5:-$3}"
}

# From the splash to the main menu.
to_mainmenu() {
  wait_screen splash 90
  # Without a window manager the keys go to the window that has the focus.
  xdotool windowfocus "$WINDOW" 2>/dev/null || true
  xdotool key space
  wait_screen mainmenu 30
}

# Clicks the level selection's "next page" five times.
five_pages_on() {
  xdotool mousemove 896 320
  sleep 0.4
  for _ in 1 2 3 4 5; do
    xdotool click 1
    sleep 0.4
  done
}

# From the level selection's first page five pages on, to the page of level 48.
to_lastpage() {
  sleep 1.5
  five_pages_on
  wait_screen lastpage 10
}

# Presses "fire" on a won level: again while the won level still shows (the bonus may still be
# counting), never once the next screen is there.
fire_past_won() {
  for _ in $(seq 10); do
    xdotool key space
    sleep 1
    grab_window "$WINDOW" "$WORK/now.png" || fail "cannot read the window"
    looks_like_won "$WORK/now.png" || break
  done
}

# Past a level's notices ("fire" skips them), so that play runs.
skip_intro() {
  xdotool key space
  sleep 0.3
  xdotool key space
}
