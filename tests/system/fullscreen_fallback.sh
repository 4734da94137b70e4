#!/usr/bin/env bash
# On a display without a 1024 x 768 mode the game falls back to a window that can be resized,
# whose outer size is 1024 x 768 (this X server has no window manager, so no frame).
if [[ -z "${PD_OWN_XVFB:-}" ]]; then
  PD_OWN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" bash "$0" "$@"
fi
source "$(dirname "$0")/common.sh"
start_game
for _ in $(seq 100); do
  xwininfo -name "Plonkety Dobs" >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1
size=$(xwininfo -name "Plonkety Dobs" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[[ "$size" == "1024x768" ]] || fail "fallback window is $size"
if xprop -name "Plonkety Dobs" WM_NORMAL_HINTS | grep -q "maximum size"; then
  fail "the fallback window cannot be resized"
fi
"$PD_XCLOSE" "Plonkety Dobs" 10 || fail "could not close the window"
wait_game 20
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
echo "fullscreen_fallback: ok"
