#!/usr/bin/env bash
# A web link while the browser runs in the foreground (xdg-open without a desktop returns only
# when the browser ends; here a stand-in that sleeps a minute): the game goes on drawing and
# answering at once, and the browser is left running on its own.
source "$(dirname "$0")/common.sh"
WALK_NAME=browser_handoff
source "$(dirname "$0")/lib/walk.sh"

start_walk
# From here on the browser takes a minute.
cat >"$WORK/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$*" >>"$WORK/opened.txt"
echo \$\$ >"$WORK/browser.pid"
exec sleep 60
OPENER
trap 'kill "$GAME_PID" 2>/dev/null || true; [[ -s "$WORK/browser.pid" ]] && kill "$(cat "$WORK/browser.pid")" 2>/dev/null; rm -rf "$WORK"' EXIT
to_mainmenu

click_to 768 480 community_panel 10
sleep 0.8
click_at 884 330
for _ in $(seq 50); do
  [[ -s "$WORK/browser.pid" ]] && break
  sleep 0.2
done
[[ -s "$WORK/browser.pid" ]] || fail "the link started no browser"
# The menu still answers while the browser runs: the panel closes and the main menu is back.
xdotool key Escape
wait_screen mainmenu 10 mainmenu_browser_running
kill -0 "$(cat "$WORK/browser.pid")" || fail "the browser is not running"
[[ $(ps -o ppid= -p "$(cat "$WORK/browser.pid")" | tr -d ' ') -ne $GAME_PID ]] || fail "the browser is the game's child"
"$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
wait_game 30
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
grep -q "Cannot open" "$WORK/game.log" && fail "the link was not opened"
echo "browser_handoff: ok"
