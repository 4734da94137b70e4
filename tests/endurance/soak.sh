#!/usr/bin/env bash
# The random-input soak of the whole game (tests/endurance/soak_game) in a build folder.
#
#   tests/endurance/soak.sh <build-dir> [seconds, 60] [seed, 20261219]
#
# Runs on an X server of its own (xvfb-run) when one can be started, else on $DISPLAY, in a
# scratch folder whose data/ links to the build's generated data, with the browser opener
# replaced by a stub. The run's log is kept in <build-dir>/soak/. Fails on a failure the
# program reports, on a crash or non-zero exit, and on any sanitizer report in the log.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:-60}
seed=${3:-20261219}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
game=$build/tests/endurance/soak_game
data=${PD_DATA_DIR:-$build/data}
[[ -x $game ]] || { echo "soak: no $game (build the tests first)"; exit 2; }
[[ -d $data ]] || { echo "soak: no data folder $data"; exit 2; }

if [[ -z ${PD_SOAK_XVFB:-} ]] && command -v xvfb-run >/dev/null; then
  export PD_SOAK_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
: "${DISPLAY:?no display and no xvfb-run}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run/data" "$work/bin" "$work/config/plonkety-dobs"
for entry in "$data"/*; do
  case "$(basename "$entry")" in HISCORES.BIN | profile.cfg) continue ;; esac
  ln -s "$entry" "$work/run/data/$(basename "$entry")"
done
# The community links would start a browser.
printf '#!/bin/sh\necho "soak: xdg-open $*" >&2\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

export PATH="$work/bin:$PATH"
export XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}
export OSTREL_TEST_MODE=1 ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
# The software renderer's threads: a few are enough for one window, and the test run goes on
# around the soak.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/tests/tsan.supp:second_deadlock_stack=1}

mkdir -p "$build/soak"
log=$build/soak/soak-$seed-${seconds}s.log
set +e
(cd "$work/run" && exec "$game" --seconds "$seconds" --seed "$seed") >"$log" 2>&1
status=$?
set -e

# The log is long: the run's own lines, the sanitizers' and the error lines are what matter.
grep -E '^soak:|Sanitizer|runtime error|^\(ERROR\)' "$log" | grep -v '^soak: .* s entered ' | tail -n 60 || true
echo "soak: log $log"
if grep -qE 'ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|SUMMARY: .*Sanitizer' "$log"; then
  echo "soak: FAIL: sanitizer report (seed $seed)"
  exit 1
fi
if [[ $status -ne 0 ]]; then
  echo "soak: FAIL: exit status $status (seed $seed); replay: $0 $build $seconds $seed"
  exit 1
fi
echo "soak: ok"
