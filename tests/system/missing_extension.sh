#!/usr/bin/env bash
# A driver without a critical extension: the boot message is logged, no box blocks the run,
# and the program ends with a non-zero exit code.
source "$(dirname "$0")/common.sh"
MESA_EXTENSION_OVERRIDE="-GL_ARB_fragment_program" start_game -editor
wait_game 30
[[ $GAME_EXIT -ne 0 ]] || fail "exit code 0 after a failed start"
grep -qF "(ERROR) Critical extension 'GL_ARB_fragment_program' not supported!" "$WORK/game.log" || fail "no extension line"
grep -qF "Unable to boot. The following critical extensions are not supported by the system:" "$WORK/game.log" \
  || fail "no boot message"
echo "missing_extension: ok"
