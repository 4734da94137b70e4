#!/usr/bin/env bash
# The game screen in a window, stopped at three moments: the HUD during play (time, portrait,
# score, weapon, ammunition, scaffolds, level name) with a score pop-up and an explosion in the
# field, the open pause menu, and the won level with its stars. Each picture is saved (into
# $PD_SHOT_DIR, by default <build>/test/screenshots) and checked at the pixels the program names.
source "$(dirname "$0")/common.sh"
: "${PD_GAME_WINDOW:?}"
TITLE="Plonkety Dobs game window"
BUILD_DIR=$(cd "$(dirname "$PD_GAME_WINDOW")/../.." && pwd)
SHOTS=${PD_SHOT_DIR:-$BUILD_DIR/test/screenshots}
mkdir -p "$SHOTS" "$WORK/stages"

mkdir -p "$WORK/run/data"
for entry in "$PD_DATA_DIR"/*; do
  [[ "$(basename "$entry")" == levels ]] || ln -s "$entry" "$WORK/run/data/$(basename "$entry")"
done
mkdir -p "$WORK/run/data/levels"
cp "$PD_SOURCE_DIR/tests/system/fixtures/game_window.lvl" "$WORK/run/data/levels/level09.lvl"

(cd "$WORK/run" && exec "$PD_GAME_WINDOW" 9 --stages "$WORK/stages") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
trap 'kill "$GAME_PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT

wait_stage() {
  for _ in $(seq 1800); do
    [[ -f "$WORK/stages/$1.txt" ]] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the window program ended early"
    sleep 0.1
  done
  fail "no $1 stage within 180 s"
}

rgb() {
  convert "$2" -format "%[fx:int(255*p{$3,$4}.r)],%[fx:int(255*p{$3,$4}.g)],%[fx:int(255*p{$3,$4}.b)]" info:
}
brightness() { local IFS=,; read -r r g b <<<"$1"; echo $((r + g + b)); }
is_clear() { [[ "$1" == "25,25,25" || "$1" == "26,26,26" ]]; }
# The pixel (x, y) of the reported element of a stage.
at() { awk -v n="$2" '$1 == n { print $2, $3 }' "$WORK/stages/$1.txt"; }

shoot() {
  wait_stage "$1"
  sleep 0.3
  local id
  id=$(xwininfo -name "$TITLE" | awk '/Window id:/{print $4}')
  [[ -n "$id" ]] || fail "no window"
  grab_window "$id" "$SHOTS/game_$1.png" || fail "cannot read the window at $1"
  echo "game_hud: $SHOTS/game_$1.png"
}

# Something other than the clear colour is drawn at each of these elements.
expect_drawn() {
  local stage=$1
  shift
  for name in "$@"; do
    local xy
    xy=$(at "$stage" "$name")
    [[ -n "$xy" ]] || { cat "$WORK/stages/$stage.txt"; fail "the $stage stage reports no $name"; }
    local colour
    colour=$(rgb "$stage" "$SHOTS/game_$stage.png" $xy)
    is_clear "$colour" && fail "nothing drawn for the $name at $xy in the $stage picture"
    echo "$stage $name at $xy: $colour"
  done
}

# Some pixel of the 64 x 24 box around (x, y) is yellow (the pop-up's colour).
yellow_near() {
  convert "$1" -crop "64x24+$(($2 - 32))+$(($3 - 12))" +repage -fx "(r>0.7&&g>0.6&&b<0.4)?1:0" \
    -format "%[fx:maxima]" info:
}

shoot hud
expect_drawn hud timeframe hudframe weapon scaffold explosion
[[ "$(yellow_near "$SHOTS/game_hud.png" $(at hud popup))" == 1 ]] || fail "no score pop-up at $(at hud popup)"
# The explosion is orange and yellow, not the clear colour's grey.
IFS=, read -r r g b <<<"$(rgb hud "$SHOTS/game_hud.png" $(at hud explosion))"
[[ $r -gt 200 && $b -lt 120 ]] || fail "no explosion colours ($r,$g,$b)"
field_xy=$(at hud field)
field_lit=$(brightness "$(rgb hud "$SHOTS/game_hud.png" $field_xy)")
touch "$WORK/stages/hud.go"

shoot pause
expect_drawn pause cogwheel pauseresume pauserestart pausequit
# The field behind the menu is dimmed.
field_dim=$(brightness "$(rgb pause "$SHOTS/game_pause.png" $field_xy)")
[[ $field_dim -lt $field_lit || $field_lit -eq 0 ]] || fail "the field is not dimmed ($field_lit -> $field_dim)"
touch "$WORK/stages/pause.go"

shoot win
[[ "$(at win phase)" == "2 0" ]] || fail "the level is not won"
expect_drawn win stars
# The stars are yellow: more red and green than blue.
IFS=, read -r r g b <<<"$(rgb win "$SHOTS/game_win.png" $(at win stars))"
[[ $r -gt $b && $g -gt $b ]] || fail "the stars are not yellow ($r,$g,$b)"
touch "$WORK/stages/win.go"

"$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
wait_game 20
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
echo "game_hud: ok"
