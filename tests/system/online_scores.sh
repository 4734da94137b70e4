#!/usr/bin/env bash
# The real game against the run's MariaDB test server, driven by synthetic input, in two runs
# on one data folder. Level 1 is replaced by a tiny level won by walking right, level 2 by one
# that runs out of time at once, so a game ends with a score that earns a row of the table.
# First run: a wrong password on the login screen logs nobody in, so the high-score screen takes
# a typed name into the local table and uploads nothing. Second run: the options screen's high-score page leads to the login
# screen, where a user of the server logs in; after the game the high-score screen uploads the
# score under the user's name, and the row is looked up on the server. The passwords never
# reach the log. Pictures of the screens are saved (into $PD_SHOT_DIR, by default
# <build>/screenshots). Without PD_TEST_DB_* the test is skipped.
source "$(dirname "$0")/common.sh"
for name in PD_TEST_DB_HOST PD_TEST_DB_PORT PD_TEST_DB_USER PD_TEST_DB_PASSWORD PD_TEST_DB_SCHEMA \
  PD_TEST_DB_ADMIN_SOCKET PD_TEST_DB_ADMIN_USER; do
  if [[ -z "${!name:-}" ]]; then
    echo "online_scores: skipped, no test database server ($name unset): run through scripts/run-tests.sh"
    exit 0
  fi
done
TITLE="Plonkety Dobs"
BUILD_DIR=$(cd "$(dirname "$PD_GAME")/.." && pwd)
SHOTS=${PD_SHOT_DIR:-$BUILD_DIR/screenshots}
mkdir -p "$SHOTS"
PLAYER_PASSWORD=Wonder1and

admin_sql() {
  mysql --protocol=socket -S "$PD_TEST_DB_ADMIN_SOCKET" -u "$PD_TEST_DB_ADMIN_USER" -N -B "$PD_TEST_DB_SCHEMA" -e "$1"
}
# Other tests use the server at the same time: this run's player has a name of its own.
PLAYER=walker$$
admin_sql "INSERT INTO users (username, password) VALUES ('$PLAYER', MD5('$PLAYER_PASSWORD'));"
PLAYER_ID=$(admin_sql "SELECT idusers FROM users WHERE username = '$PLAYER'")
cleanup_db() { admin_sql "DELETE FROM users WHERE username = '$PLAYER'; DELETE FROM dobs_scores WHERE name = '$PLAYER'" || true; }

# The data folder: links to the generated data, the levels folder a folder of links with the
# first two levels replaced. Level 1: a floor, the player and the goal four cells to the right
# (no spawn column, so nothing falls). Level 2: the floor alone and two seconds on the clock.
mkdir -p "$WORK/run/data/levels"
for entry in "$PD_DATA_DIR"/*; do
  case "$(basename "$entry")" in HISCORES.BIN | profile.cfg | levels) continue ;; esac
  ln -s "$entry" "$WORK/run/data/$(basename "$entry")"
done
for level in "$PD_DATA_DIR"/levels/*; do ln -s "$level" "$WORK/run/data/levels/$(basename "$level")"; done
floor() { for col in $(seq 0 19); do echo "BLOCK $col 0 ID_LVL_WALL_STEEL"; done; }
rm "$WORK/run/data/levels/level01.lvl" "$WORK/run/data/levels/level02.lvl"
{ floor; echo "BLOCK 6 1 ID_LVL_GOAL_RIGHT"; echo "SPAWN 2 1"; echo "TIME 60"; } >"$WORK/run/data/levels/level01.lvl"
{ floor; echo "SPAWN 2 1"; echo "TIME 2"; } >"$WORK/run/data/levels/level02.lvl"

# The score database from the user's own settings file, as a player would set it up.
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME/plonkety-dobs"
cat >"$XDG_CONFIG_HOME/plonkety-dobs/settings.cfg" <<EOF
db_host = $PD_TEST_DB_HOST
db_port = $PD_TEST_DB_PORT
db_user = $PD_TEST_DB_USER
db_password = $PD_TEST_DB_PASSWORD
db_schema = $PD_TEST_DB_SCHEMA
EOF

GAME_PID=
trap 'kill "$GAME_PID" 2>/dev/null || true; cleanup_db; rm -rf "$WORK"' EXIT

# Starts the game in the data folder (its log appended to $WORK/game.log) and waits for its window.
launch() {
  (cd "$WORK/run" && exec "$PD_GAME") >>"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  wait_window
  sleep 3
  xdotool windowfocus "$WINDOW" 2>/dev/null || true
  key space 2  # past the splash
  sleep 1.5
}
close_game() {
  "$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
  wait_game 30
  [[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
}

# Waits until the game's log has a line matching $1 (at most $2 seconds).
wait_log() {
  for _ in $(seq $(($2 * 10))); do
    grep -q "$1" "$WORK/game.log" && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for: $1"
    sleep 0.1
  done
  fail "no log line '$1' within $2 s"
}
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.4
  xdotool click 1
  sleep 0.3
}
key() {
  xdotool key "$1"
  sleep "${2:-0.5}"
}
shot() { grab_window "$WINDOW" "$SHOTS/online_$1.png" || fail "cannot read the window ($1)"; echo "online_scores: $SHOTS/online_$1.png"; }

# From the main menu: play, the first character, level 1 won by walking right into the goal;
# "fire" starts level 2, whose time runs out; "fire" again ends the game.
play_game() {
  click_at 512 480
  sleep 2
  click_at 206 284
  sleep 8
  click_at 256 140
  sleep 4
  # The controls page and the level's notices.
  for _ in 1 2 3; do key space 0.8; done
  xdotool keydown Right
  sleep 5
  xdotool keyup Right
  # The time bonus counts down, then level 2 with its page and notices, and its two seconds.
  sleep 6
  for _ in 1 2 3 4; do key space 1; done
  sleep 6
  key space 1
  sleep 3
}

# Main menu -> the high-score furnace -> the options screen's high-score page -> "Log In" ->
# the login screen; the user's name and the given password typed into the two fields (their
# middles), then "Log In".
log_in_with() {
  click_at 960 704
  sleep 2.5
  shot options_hiscores
  click_at 512 609
  sleep 2
  click_at 522 284
  xdotool type --delay 80 "$PLAYER"
  click_at 522 384
  xdotool type --delay 80 "$1"
  sleep 0.5
  shot "$2"
  click_at 512 484
}

# 1. A wrong password: the screen says so, and "back" leads to the options screen and on to the
# main menu. Nobody is logged in, and the score earns a row of the local table under the name
# typed.
launch
log_in_with wrongpass login
sleep 3
shot login_failed
grep -q "Logged in to the score service" "$WORK/game.log" && fail "a wrong password logged in"
key Escape 2.5
key Escape 2.5
play_game
shot highscore_name
click_at 522 384
xdotool type --delay 80 Zed
sleep 0.5
shot highscore_typed
click_at 512 444
sleep 2
close_game
grep -aq Zed "$WORK/run/data/HISCORES.BIN" || fail "the local table has no row for the typed name"
[[ $(admin_sql "SELECT COUNT(*) FROM dobs_scores WHERE name IN ('Zed', '$PLAYER')") -eq 0 ]] ||
  fail "a score was uploaded without a login"

# 2. Logged in through the screen; the game's score is uploaded under the user's name.
launch
log_in_with "$PLAYER_PASSWORD" login_filled
wait_log "Logged in to the score service as user $PLAYER_ID\." 30
sleep 2
play_game
shot highscore
# The upload's answer lets "fire" lead on.
for _ in $(seq 100); do
  [[ $(admin_sql "SELECT COUNT(*) FROM dobs_scores WHERE name = '$PLAYER'") -ge 1 ]] && break
  sleep 0.2
done
sleep 1
shot highscore_uploaded

rows=$(admin_sql "SELECT name, score FROM dobs_scores WHERE name = '$PLAYER'")
echo "online_scores: uploaded rows: $rows"
[[ $(admin_sql "SELECT COUNT(*) FROM dobs_scores WHERE name = '$PLAYER'") -eq 1 ]] ||
  fail "expected one uploaded row of $PLAYER, found: $rows"
score=$(admin_sql "SELECT score FROM dobs_scores WHERE name = '$PLAYER'")
((score > 0)) || fail "the uploaded score is $score"

close_game
# The local table keeps the score under the user's name.
grep -aq "$PLAYER" "$WORK/run/data/HISCORES.BIN" || fail "the local table has no row for $PLAYER"
if grep -qF -e "$PLAYER_PASSWORD" -e "$PD_TEST_DB_PASSWORD" "$WORK/game.log"; then fail "a password is in the log"; fi
echo "online_scores: ok (score $score)"
