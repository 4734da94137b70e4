#!/usr/bin/env bash
# An installed game: the data folder cannot be written (for root too: the capabilities that pass
# by file modes are dropped). The player's files live in $XDG_DATA_HOME/plonkety-dobs/: the profile
# found in data/ is read while there is none of its own, level 47 (a tiny level here, won by
# running right) is won, which opens level 48, and after a restart of the program level 48 is
# still open and can be played. The data folder stays as it was.
source "$(dirname "$0")/common.sh"
WALK_NAME=read_only_data
source "$(dirname "$0")/lib/walk.sh"
trap 'kill "${GAME_PID:-0}" 2>/dev/null || true; chmod -R u+w "$WORK"; rm -rf "$WORK"' EXIT

mkdir -p "$WORK/run/data/levels" "$WORK/share" "$WORK/config" "$WORK/bin"
printf '#!/bin/sh\n' >"$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/share"
OWN=$WORK/share/plonkety-dobs
for entry in "$PD_DATA_DIR"/*; do
  case "$(basename "$entry")" in HISCORES.BIN | profile.cfg | levels) continue ;; esac
  ln -s "$entry" "$WORK/run/data/$(basename "$entry")"
done
for entry in "$PD_DATA_DIR"/levels/*; do
  case "$(basename "$entry")" in level47.lvl | level48.lvl) continue ;; esac
  ln -s "$entry" "$WORK/run/data/levels/$(basename "$entry")"
done
cp "$PD_SOURCE_DIR/tests/system/fixtures/last_level.lvl" "$WORK/run/data/levels/level47.lvl"
cp "$PD_SOURCE_DIR/tests/system/fixtures/last_level.lvl" "$WORK/run/data/levels/level48.lvl"
# A profile from before: levels 1 and 47 open.
profile_before() {
  echo 0 0 0 1
  for _ in $(seq 45); do echo 0; done
  echo 1 0
  for _ in $(seq 48); do echo 0; done
}
for value in $(profile_before); do i32 "$value"; done >"$WORK/run/data/profile.cfg"
[[ $(stat -c %s "$WORK/run/data/profile.cfg") -eq 396 ]] || fail "the profile is not 396 bytes"
cp "$WORK/run/data/profile.cfg" "$WORK/profile_before"
chmod a-w "$WORK/run/data"
WRAP=()
[[ $(id -u) -ne 0 ]] || WRAP=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner --)
own_value() { od -An -tu4 -j $(($1 * 4)) -N 4 "$OWN/profile.cfg" | tr -d ' '; }

start_read_only() {
  (cd "$WORK/run" && exec "${WRAP[@]}" "$PD_GAME") >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  wait_window
}
# From the main menu to the level selection's last page (levels 41 to 48).
to_page_six() {
  click_to 512 480 selectcharacter 30 "selectcharacter_$1"
  click_to 206 284 selectlevel 60 "selectlevel_$1"
  sleep 1.5
  five_pages_on
  sleep 1.5
}
close_game() {
  "$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
  wait_game 30
  [[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
}

# The first run: level 47 is won and "fire" leads on to level 48.
start_read_only
to_mainmenu
to_page_six first
click_at 512 540
wait_screen game 60 game_47
skip_intro
xdotool keydown Right
wait_screen won 30
xdotool keyup Right
fire_past_won
wait_screen game 30 game_48
[[ $(own_value $((3 + 46))) -eq 1 && $(own_value $((3 + 47))) -eq 1 ]] || fail "levels 47 and 48 are not open in $OWN"
[[ $(own_value $((3 + 48 + 46))) -eq 3 ]] || fail "level 47 has $(own_value $((3 + 48 + 46))) stars, not 3"
close_game
grep -qF "cannot be written (Permission denied); the player's files are kept in $OWN/." "$WORK/game.log" ||
  fail "the choice of folder is not logged"
cmp -s "$WORK/run/data/profile.cfg" "$WORK/profile_before" || fail "the profile in data/ changed"
[[ ! -e "$WORK/run/data/HISCORES.BIN" ]] || fail "a high-score table in data/"
[[ -s "$OWN/HISCORES.BIN" ]] || fail "no high-score table in $OWN"

# The program starts again: level 48 is still open and starts.
start_read_only
to_mainmenu
to_page_six again
grab_window "$WINDOW" "$SHOTS/${WALK_NAME}_page_six_again.png" || fail "cannot read the window"
# Level 47 shows its three stars; level 48 is open (a locked level does not start).
has "$SHOTS/${WALK_NAME}_page_six_again.png" 512 600 100 20 "$YELLOW" || fail "level 47 shows no stars"
click_at 768 540
wait_screen game 60 game_48_again
close_game
cmp -s "$WORK/run/data/profile.cfg" "$WORK/profile_before" || fail "the profile in data/ changed"
echo "read_only_data: ok"
