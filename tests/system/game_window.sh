#!/usr/bin/env bash
# The game screen in a window on a fixture level: once it has been played for a while the
# picture is frozen and must show the level's tiles, falling blocks and the character where the
# grid has them, on the clear colour elsewhere.
source "$(dirname "$0")/common.sh"
: "${PD_GAME_WINDOW:?}"
TITLE="Plonkety Dobs game window"

mkdir -p "$WORK/run/data"
for entry in "$PD_DATA_DIR"/*; do
  [[ "$(basename "$entry")" == levels ]] || ln -s "$entry" "$WORK/run/data/$(basename "$entry")"
done
mkdir -p "$WORK/run/data/levels"
cp "$PD_SOURCE_DIR/tests/system/fixtures/game_window.lvl" "$WORK/run/data/levels/level09.lvl"

# Level 9 has no tutorial window: 3 s of intro, then a block every 2 s of play: at 2.9 s the first one is still falling.
(cd "$WORK/run" && exec "$PD_GAME_WINDOW" 9 2900 "$WORK/report.txt") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
# A failed check must not leave the window program running.
trap 'kill "$GAME_PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT
for _ in $(seq 1800); do
  [[ -f "$WORK/report.txt" ]] && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the window program ended early"
  sleep 0.1
done
[[ -f "$WORK/report.txt" ]] || fail "no report within 180 s"
sleep 0.5

id=$(xwininfo -name "$TITLE" | awk '/Window id:/{print $4}')
[[ -n "$id" ]] || fail "no window"
grab_window "$id" "$WORK/shot.png" || fail "cannot read the window"
cp "$WORK/shot.png" "${PD_SHOT_DIR:-/tmp}/game_window.png" 2>/dev/null || true
colour_at() {
  convert "$WORK/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
is_clear() { [[ "$1" == "25,25,25" || "$1" == "26,26,26" ]]; }

declare -A seen shown
while read -r kind x y; do
  seen[$kind]=$(( ${seen[$kind]:-0} + 1 ))
  [[ ${seen[$kind]} -le 6 ]] || continue
  colour=$(colour_at "$x" "$y")
  if [[ "$kind" == "empty" ]]; then
    is_clear "$colour" && shown[$kind]=$(( ${shown[$kind]:-0} + 1 ))
  elif ! is_clear "$colour"; then
    shown[$kind]=$(( ${shown[$kind]:-0} + 1 ))
  else
    echo "nothing drawn for the $kind at $x,$y"
  fi
done <"$WORK/report.txt"

for kind in tile falling player empty; do
  [[ ${seen[$kind]:-0} -gt 0 ]] || { cat "$WORK/report.txt"; fail "the field has no $kind"; }
  [[ ${shown[$kind]:-0} -gt 0 ]] || { cat "$WORK/report.txt"; fail "no $kind to be seen on the screen"; }
done
[[ ${shown[tile]} -eq ${seen[tile]} || ${shown[tile]} -ge 6 ]] || fail "a tile is missing"
[[ ${shown[player]} -eq 1 ]] || fail "the character is missing"

"$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
wait_game 20
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
echo "game_window: ok"
