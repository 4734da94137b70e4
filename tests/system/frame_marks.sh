#!/usr/bin/env bash
# With OSTREL_FRAME_MARKS the game writes when a screen is requested and when it drew its first
# frame (the benchmark reads them): the splash, then, once its time is up, the main menu, in that
# order with rising times. Without the variable no such file appears.
source "$(dirname "$0")/common.sh"
MARKS=$WORK/marks.txt
export OSTREL_FRAME_MARKS=$MARKS
start_game
unset OSTREL_FRAME_MARKS
for _ in $(seq 900); do
  grep -q " frame mainmenu$" "$MARKS" 2>/dev/null && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended early"
  sleep 0.1
done
"$PD_XCLOSE" "Plonkety Dobs" 10 || fail "could not close the window"
wait_game 30
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
[[ -f "$MARKS" ]] || fail "no marks written"
order=$(awk '{print $2 "-" $3}' "$MARKS" | paste -sd' ')
[[ "$order" == "request-splash frame-splash request-mainmenu frame-mainmenu"* ]] || fail "marks: $order"
awk 'NR > 1 && $1 < last {exit 1} {last = $1}' "$MARKS" || fail "mark times go back: $(cat "$MARKS")"

# The same start without the variable writes no marks.
rm -f "$MARKS"
start_game
for _ in $(seq 100); do
  xwininfo -name "Plonkety Dobs" >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2
"$PD_XCLOSE" "Plonkety Dobs" 10 || fail "could not close the window"
wait_game 30
[[ ! -e "$MARKS" ]] || fail "marks written without the variable"
echo "frame_marks: ok"
