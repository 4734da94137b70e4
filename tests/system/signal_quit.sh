#!/usr/bin/env bash
# SIGTERM (a logout) and SIGINT (Ctrl-C in a terminal) end the game through the same orderly
# quit as closing its window: the shutdown finishes and the exit code is 0.
source "$(dirname "$0")/common.sh"
for sig in TERM INT; do
  # A script's background jobs start with SIGINT ignored; the game gets the default disposition,
  # as it has when started from a terminal.
  start_game_with env --default-signal="$sig"
  for _ in $(seq 100); do
    xwininfo -name "Plonkety Dobs" >/dev/null 2>&1 && break
    sleep 0.1
  done
  xwininfo -name "Plonkety Dobs" >/dev/null 2>&1 || fail "no window before SIG$sig"
  sleep 1
  kill -s "$sig" "$GAME_PID"
  wait_game 20
  [[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT after SIG$sig"
  grep -qF "(DEBUG) Shutdown complete." "$WORK/game.log" || fail "no orderly shutdown after SIG$sig"
done
echo "signal_quit: ok"
