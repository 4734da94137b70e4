#!/usr/bin/env bash
# Runs every test of the build folder given as $1, with the services they need:
# an X server (Xvfb, through xvfb-run) when there is no display, and OpenAL's silent device.
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "${DISPLAY:-}" ]]; then
  echo "Starting Xvfb"
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

export ALSOFT_DRIVERS=null
export OSTREL_TEST_MODE=1
export LIBGL_ALWAYS_SOFTWARE=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# A test run never reads or writes the player's own files.
export XDG_DATA_HOME=$(mktemp -d)
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$here/../tests/tsan.supp:second_deadlock_stack=1}

if [[ -x "$here/start-test-db.sh" ]]; then
  # shellcheck source=/dev/null
  source "$here/start-test-db.sh"
fi

cd "$build"
ctest --output-on-failure -j "$(nproc)" ${CTEST_ARGS:-}
