#!/usr/bin/env bash
# The shipped levels 1, 25 and 48 at their start, each in a window on the generated data: the
# picture must show the level's look and tiles (many colours, not the clear colour), and the
# level's own background at the top of the field. Each picture is saved into $PD_SHOT_DIR, by
# default <build>/test/screenshots/level<NN>_start.png.
source "$(dirname "$0")/common.sh"
: "${PD_GAME_WINDOW:?}"
TITLE="Plonkety Dobs game window"
BUILD_DIR=$(cd "$(dirname "$PD_GAME_WINDOW")/../.." && pwd)
SHOTS=${PD_SHOT_DIR:-$BUILD_DIR/test/screenshots}
mkdir -p "$SHOTS" "$WORK/run"
ln -sfn "$PD_DATA_DIR" "$WORK/run/data"
GAME_PID=
trap 'if [[ -n "$GAME_PID" ]]; then kill "$GAME_PID" 2>/dev/null || true; fi; rm -rf "$WORK"' EXIT

for level in 1 25 48; do
  nn=$(printf '%02d' "$level")
  [[ -f "$PD_DATA_DIR/levels/level$nn.lvl" ]] || fail "level $nn is not in the data folder"
  (cd "$WORK/run" && exec "$PD_GAME_WINDOW" "$level") >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  colours=0
  # The screen is entered on a worker and its textures are uploaded over a few frames: wait until
  # the picture is full.
  for _ in $(seq 240); do
    sleep 0.5
    kill -0 "$GAME_PID" 2>/dev/null || fail "level $nn: the window program ended early"
    id=$(xwininfo -name "$TITLE" 2>/dev/null | awk '/Window id:/{print $4}') || true
    [[ -n "$id" ]] || continue
    grab_window "$id" "$WORK/shot.png" || continue
    colours=$(convert "$WORK/shot.png" -format %k info:)
    [[ $colours -gt 3000 ]] && break
  done
  # Then the tutorial window has grown open and the level notice has slid in.
  sleep 2
  grab_window "$id" "$WORK/shot.png" || true
  cp "$WORK/shot.png" "$SHOTS/level${nn}_start.png"
  [[ $colours -gt 3000 ]] || fail "level $nn: only $colours colours on the screen"
  # The top of the field shows the background, not the clear colour (25, 25, 25).
  top=$(convert "$WORK/shot.png" -crop 1024x40+0+120 -resize 1x1\! -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" info:)
  [[ "$top" != "25,25,25" && "$top" != "26,26,26" ]] || fail "level $nn: no background behind the field"
  "$PD_XCLOSE" "$TITLE" 10 || fail "level $nn: could not close the window"
  wait_game 30
  [[ $GAME_EXIT -eq 0 ]] || fail "level $nn: exit code $GAME_EXIT"
  echo "level $nn: $colours colours, saved $SHOTS/level${nn}_start.png"
done
echo "level_starts: ok"
