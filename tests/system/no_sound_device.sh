#!/usr/bin/env bash
# No sound device (OpenAL finds no back end): the run ends with a non-zero exit code as before,
# but a message box says that no sound device could be opened and why. In test mode the box is
# only logged; with a person at the display it shows and ends the run once it is closed.
source "$(dirname "$0")/common.sh"
TEXT="No sound device could be opened: the default sound device is missing or in use."

ALSOFT_DRIVERS=no-such-driver start_game
wait_game 60
[[ $GAME_EXIT -ne 0 ]] || fail "exit code 0 after a failed start"
grep -qF "(ERROR) SoundManager failed to open default sound device!" "$WORK/game.log" || fail "no device line"
grep -qF "(ERROR) Error: $TEXT" "$WORK/game.log" || fail "no message box logged"

# Outside the test mode the box is there to be read; closing it ends the run.
start_game_with "env -u OSTREL_TEST_MODE -u CI ALSOFT_DRIVERS=no-such-driver"
"$PD_XCLOSE" "Error" 60 || fail "no message box shown"
wait_game 30
[[ $GAME_EXIT -ne 0 ]] || fail "exit code 0 after a failed start"
grep -qF "(ERROR) Error: $TEXT" "$WORK/game.log" || fail "no message box logged"
echo "no_sound_device: ok"
