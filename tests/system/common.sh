# Helpers for the whole-program tests (sourced).
set -euo pipefail
: "${PD_GAME:?}" "${DISPLAY:?no display: run through scripts/run-tests.sh}"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PD_SOURCE_DIR/tests/lsan.supp:print_suppressions=0}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Links to the generated data in folder $1, but the player's files are the run's own: the game
# writes them.
link_game_data() {
  mkdir -p "$1"
  local entry
  for entry in "$PD_DATA_DIR"/*; do
    case "$(basename "$entry")" in HISCORES.BIN | profile.cfg) continue ;; esac
    ln -sfn "$entry" "$1/$(basename "$entry")"
  done
}

# Starts the game in a folder holding data/ (links to the generated data) with the given
# arguments; its log goes to $WORK/game.log and its pid to $GAME_PID.
start_game() { start_game_with "" "$@"; }

# The same, run through the wrapper command given as $1 (e.g. "env --default-signal=INT"); the
# game's pid is still $GAME_PID.
start_game_with() {
  local wrapper=$1
  shift
  link_game_data "$WORK/run/data"
  (cd "$WORK/run" && exec $wrapper "$PD_GAME" "$@") >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
}

# Waits for the game to end (at most $1 seconds) and sets GAME_EXIT.
wait_game() {
  local limit=${1:-30}
  for _ in $(seq $((limit * 10))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      set +e; wait "$GAME_PID"; GAME_EXIT=$?; set -e
      return 0
    fi
    sleep 0.1
  done
  kill "$GAME_PID" 2>/dev/null || true
  echo "FAIL: the game did not end within ${limit}s"; cat "$WORK/game.log"; exit 1
}

# Waits (at most 30 s) for the window titled $TITLE of the program $GAME_PID and sets WINDOW;
# $1 names the program in the failure line.
wait_window() {
  for _ in $(seq 300); do
    xwininfo -name "$TITLE" >/dev/null 2>&1 && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "${1:-the game} ended early"
    sleep 0.1
  done
  WINDOW=$(xwininfo -name "$TITLE" | awk '/Window id:/{print $4}')
  [[ -n "$WINDOW" ]] || fail "no window"
}

# Saves a picture of window $1 (an id, or root) to $2; false when it stays unreadable (a window
# is briefly unreadable while it is mapped, resized or its display mode changes).
grab_window() {
  for _ in $(seq 10); do
    import -window "$1" "$2" 2>/dev/null && return 0
    sleep 0.3
  done
  return 1
}

# Prints the colour of the screen at x, y as "r,g,b" (0-255).
pixel_at() {
  grab_window root "$WORK/shot.png" || fail "cannot read the screen"
  convert "$WORK/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}

fail() { echo "FAIL: $*"; echo "--- game log"; cat "$WORK/game.log"; exit 1; }
