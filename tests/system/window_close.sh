#!/usr/bin/env bash
# The game and the tools open their window and exit 0 when it is closed; the tools' windows can
# be resized and keep the dark grey clear colour where they draw nothing.
source "$(dirname "$0")/common.sh"
for args in "" "-editor" "-fonts"; do
  start_game $args
  for _ in $(seq 100); do
    xwininfo -name "Plonkety Dobs" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
  size=$(xwininfo -name "Plonkety Dobs" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
  [[ "$size" == "1024x768" ]] || fail "window is $size with '$args'"
  # The tools' windows have a sizing border: no fixed maximum size.
  if [[ -n "$args" ]] && xprop -name "Plonkety Dobs" WM_NORMAL_HINTS | grep -q "maximum size"; then
    fail "window with '$args' cannot be resized"
  fi
  # The game shows its splash screen (menu_walk.sh looks at it), the level editor its grid
  # (level_editor.sh) with a clear margin round it; the font preview leaves the centre clear.
  if [[ "$args" == "-editor" ]]; then colour=$(pixel_at 8 8); else colour=$(pixel_at 512 384); fi
  if [[ -n "$args" ]]; then
    [[ "$colour" == "25,25,25" || "$colour" == "26,26,26" ]] || fail "centre pixel is $colour with '$args'"
  fi
  cp "$WORK/shot.png" "${PD_SHOT_DIR:-/tmp}/window_close${args}.png" 2>/dev/null || true
  "$PD_XCLOSE" "Plonkety Dobs" 10 || fail "could not close the window"
  wait_game 20
  [[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT with '$args'"
done
echo "window_close: ok"
