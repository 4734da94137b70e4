#!/usr/bin/env bash
# The game started from a folder without data/ (a launcher, a shell elsewhere) finds its data:
# beside the program (a copy of it with data/ next to it), and in the folder the build made its
# data in (seen through a private mount, so that the build's own folder stays untouched). The
# player's files are written beside the data found. With no data anywhere an error box names the
# folders tried and the program ends non-zero; with a person at the display the box shows.
source "$(dirname "$0")/common.sh"
WALK_NAME=start_elsewhere
source "$(dirname "$0")/lib/walk.sh"
trap 'kill "${GAME_PID:-0}" 2>/dev/null || true; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/elsewhere"

# The program (with wrappers before it) runs from $WORK/elsewhere.
start_elsewhere() {
  (cd "$WORK/elsewhere" && "$@") >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
}

# Reaches the splash screen, closes the window, ends with 0.
plays() {
  wait_window "the game started elsewhere"
  wait_screen splash 90 "$1"
  "$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
  wait_game 30
  [[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
  ! grep -q "Failed to open TGA" "$WORK/game.log" || fail "files not found: $(grep -m1 'Failed to open TGA' "$WORK/game.log")"
}

# Beside the program.
mkdir -p "$WORK/app"
cp "$PD_GAME" "$WORK/app/plonkety-dobs"
link_game_data "$WORK/app/data"
start_elsewhere "$WORK/app/plonkety-dobs"
plays beside
grep -qF "(DEBUG) Game data: $WORK/app/data" "$WORK/game.log" || fail "not the data beside the program"
[[ -s "$WORK/app/data/profile.cfg" && -s "$WORK/app/data/HISCORES.BIN" ]] || fail "no player files beside the data"
[[ ! -e "$WORK/elsewhere/data" ]] || fail "files written in the working folder"

# The build's data folder, and none at all: the build's folder is covered by a mount of its own.
if ! unshare -m --propagation private true 2>/dev/null; then
  echo "start_elsewhere: no private mounts here; the build's folder is not tried"
  echo "start_elsewhere: ok"
  exit 0
fi
BUILT=$(cd "$PD_DATA_DIR/.." && pwd)
mkdir -p "$WORK/real" "$WORK/built" "$WORK/none"
# In a private mount: the real data under $WORK/real, and $1 in place of the build's folder.
covered() {
  local cover=$1
  shift
  exec unshare -m --propagation private bash -c \
    'mount --bind "$1" "$2" && mount --bind "$3" "$1" && shift 3 && exec "$@"' \
    _ "$PD_DATA_DIR" "$WORK/real" "$cover" "$@"
}
# Links made now point into $WORK/real, which holds the data only inside the private mount.
for entry in "$PD_DATA_DIR"/*; do
  case "$(basename "$entry")" in HISCORES.BIN | profile.cfg) continue ;; esac
  ln -s "$WORK/real/$(basename "$entry")" "$WORK/built/$(basename "$entry")"
done

start_elsewhere covered "$WORK/built" "$PD_GAME"
plays built
grep -qF "(DEBUG) Game data: $BUILT/data" "$WORK/game.log" || fail "not the build's data"
[[ -s "$WORK/built/profile.cfg" ]] || fail "no profile beside the build's data"

TRIED="These folders were tried:"
start_elsewhere covered "$WORK/none" "$PD_GAME"
wait_game 30
[[ $GAME_EXIT -ne 0 ]] || fail "exit code 0 without data"
grep -qF "(ERROR) Error: The game's data could not be found. $TRIED" "$WORK/game.log" || fail "no message box logged"
for folder in "$WORK/elsewhere/data" "$(dirname "$PD_GAME")/data" "$BUILT/data"; do
  grep -qxF "$folder" <(tr -d '\r' <"$WORK/game.log") || fail "$folder is not named"
done
! xwininfo -name "$TITLE" >/dev/null 2>&1 || fail "a game window without data"

# Outside the test mode the box shows; closing it ends the program.
start_elsewhere covered "$WORK/none" env -u OSTREL_TEST_MODE -u CI "$PD_GAME"
"$PD_XCLOSE" "Error" 60 || fail "no message box shown"
wait_game 30
[[ $GAME_EXIT -ne 0 ]] || fail "exit code 0 without data"
echo "start_elsewhere: ok"
