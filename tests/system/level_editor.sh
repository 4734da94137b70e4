#!/usr/bin/env bash
# The level editor (-editor) driven by synthetic input: a tile is picked from the palette and
# stamped onto the grid, the spawn is set, the level is saved and opened again through the file
# dialog (a stand-in zenity on the PATH answers with a path), and pictures are checked (saved
# into $PD_SHOT_DIR, by default <build>/screenshots). The saved file is then played by the
# game's own level code for a few seconds. Without zenity, saving says so and nothing breaks.
source "$(dirname "$0")/common.sh"
TITLE="Plonkety Dobs"
BUILD_DIR=$(cd "$(dirname "$PD_GAME")/.." && pwd)
REPLAY=$BUILD_DIR/tests/tools/replay_level
SHOTS=${PD_SHOT_DIR:-$BUILD_DIR/screenshots}
mkdir -p "$SHOTS"
trap 'kill "${GAME_PID:-0}" 2>/dev/null || true; rm -rf "$WORK"' EXIT

export PD_TEST_DIALOG_LOG=$WORK/dialogs.log
export PD_TEST_DIALOG_ANSWER=$WORK/answer
SAVED=$WORK/levels/saved.lvl
mkdir -p "$WORK/levels"
echo "$SAVED" >"$PD_TEST_DIALOG_ANSWER"
FAKE_BIN=$PD_SOURCE_DIR/tests/system/fixtures/editor_zenity

find_window() {
  wait_window "the editor"
  xdotool windowfocus "$WINDOW" 2>/dev/null || true
}

# The window pixel of the middle of a grid cell in the edit view (eye (0, 32, 1.35)).
cell_x() { echo $((512 + ((($1 - 10) * 64 + 32) * 100) / 135)); }
cell_y() { echo $((384 - ((($1 - 7) * 64) * 100) / 135)); }

# 1 when some pixel of the w x h box centred on (x, y) of the picture meets the fx condition.
box_has() {
  convert "$1" -crop "$4x$5+$(($2 - $4 / 2))+$(($3 - $5 / 2))" +repage -fx "($6)?1:0" -format "%[fx:maxima]" info:
}
# The default set's green tile (#5fcf5a) and the spawn marker's orange.
TILE_GREEN="g>0.7&&r>0.25&&r<0.5&&b>0.2&&b<0.5"

key() {
  xdotool key "$1"
  sleep 0.5
}
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.4
  xdotool click "${3:-1}"
  sleep 0.4
}
shot() {
  grab_window "$WINDOW" "$SHOTS/editor_$1.png" || fail "cannot read the window"
  echo "level_editor: $SHOTS/editor_$1.png"
}

PATH="$FAKE_BIN:$PATH" start_game -editor
find_window
sleep 2

# The palette (Space); its first entry, ID_LVL_GREEN, is a 32 x 32 thumbnail with its top-left
# corner at (-400, 300): the click goes to its middle.
key space
shot palette
click_at $((512 - 384)) $((384 - 284))
# Three tiles of a floor, and the spawn above the middle one.
for column in 8 9 10; do click_at "$(cell_x $column)" "$(cell_y 3)"; done
xdotool mousemove "$(cell_x 9)" "$(cell_y 4)"
sleep 0.4
key p
xdotool mousemove 1000 20  # the stamp cursor away from the tiles
sleep 0.5
shot edited
[[ $(box_has "$SHOTS/editor_edited.png" "$(cell_x 9)" "$(cell_y 3)" 20 20 "$TILE_GREEN") == 1 ]] ||
  fail "no green tile at cell (9, 3) in $SHOTS/editor_edited.png"
[[ $(box_has "$SHOTS/editor_edited.png" "$(cell_x 2)" "$(cell_y 3)" 20 20 "$TILE_GREEN") == 0 ]] ||
  fail "a green tile where none was stamped"

key s
for _ in $(seq 50); do [[ -s $SAVED ]] && break; sleep 0.1; done
[[ -s $SAVED ]] || fail "the level was not saved"
grep -q -- "--save" "$PD_TEST_DIALOG_LOG" || fail "no save dialog: $(cat "$PD_TEST_DIALOG_LOG")"
grep -q -- "--title=Save level" "$PD_TEST_DIALOG_LOG" || fail "save dialog title: $(cat "$PD_TEST_DIALOG_LOG")"
expected=$'BLOCK 8 3 ID_LVL_GREEN\r\nBLOCK 9 3 ID_LVL_GREEN\r\nBLOCK 10 3 ID_LVL_GREEN\r\nWEIGHT STANDARD 8\r'
[[ $(head -4 "$SAVED") == "$expected" ]] || fail "saved: $(cat -A "$SAVED")"
grep -q $'^SPAWN 9 4\r$' "$SAVED" || fail "no spawn line: $(cat -A "$SAVED")"

# New empties the grid; Load brings the saved tiles back.
key n
shot cleared
[[ $(box_has "$SHOTS/editor_cleared.png" "$(cell_x 9)" "$(cell_y 3)" 20 20 "$TILE_GREEN") == 0 ]] ||
  fail "the tiles stayed after N"
key l
shot loaded
[[ $(box_has "$SHOTS/editor_loaded.png" "$(cell_x 9)" "$(cell_y 3)" 20 20 "$TILE_GREEN") == 1 ]] ||
  fail "the saved tiles did not come back"
grep -q -- "--title=Load level" "$PD_TEST_DIALOG_LOG" || fail "no load dialog"

# A cancelled dialog changes nothing: the file stays, and so do the tiles on screen.
: >"$PD_TEST_DIALOG_ANSWER"
cp "$SAVED" "$WORK/before.lvl"
click_at "$(cell_x 2)" "$(cell_y 3)"
key s
key l
cmp -s "$SAVED" "$WORK/before.lvl" || fail "a cancelled save changed the file"
grep -q "Failed to save level file \." "$WORK/game.log" || fail "no log line for the cancelled save"
shot cancelled
[[ $(box_has "$SHOTS/editor_cancelled.png" "$(cell_x 9)" "$(cell_y 3)" 20 20 "$TILE_GREEN") == 1 ]] ||
  fail "a cancelled load cleared the grid"
key Escape
wait_game 30
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"

# The saved level plays in the game: its own reader and loader, a few seconds of frames.
ALSOFT_DRIVERS=null "$REPLAY" --data "$PD_DATA_DIR" --level-file "$SAVED" \
  --script "$PD_SOURCE_DIR/tests/fixtures/replays/idle.replay" --seed 1 >"$WORK/replay.log" 2>&1 ||
  { cat "$WORK/replay.log"; fail "the saved level does not play"; }
grep -q "^result=" "$WORK/replay.log" || { cat "$WORK/replay.log"; fail "no result from the replay"; }
echo "level_editor: played: $(grep '^result=' "$WORK/replay.log")"

# Without zenity: saving says why in the log (the box is not shown in test mode), the editor
# goes on, and Escape still ends it cleanly.
mkdir -p "$WORK/nobin"
echo "$WORK/levels/other.lvl" >"$PD_TEST_DIALOG_ANSWER"
start_game_with "env PATH=$WORK/nobin" -editor
find_window
sleep 2
key s
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the editor ended after S without zenity"
grep -q "zenity is not installed" "$WORK/game.log" || fail "no message about the missing zenity"
[[ ! -e $WORK/levels/other.lvl ]] || fail "a file was written without a dialog"
key Escape
wait_game 30
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT without zenity"
echo "level_editor: ok"
