#!/usr/bin/env bash
# Runs every test of the build folder given as $1, with the services they need:
# an X server (Xvfb) when there is no display, and OpenAL's silent device.
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
export ALSOFT_DRIVERS=null
export OSTREL_TEST_MODE=1
export LIBGL_ALWAYS_SOFTWARE=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]]; then
  for n in $(seq 90 120); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/tmp/xvfb-$n.log 2>&1 &
      pids+=($!)
      export DISPLAY=":$n"
      break
    fi
  done
  for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X${DISPLAY#:} ]] && break
    sleep 0.1
  done
  echo "Started Xvfb on $DISPLAY"
fi

if [[ -x "$here/start-test-db.sh" ]]; then
  # shellcheck source=/dev/null
  source "$here/start-test-db.sh"
fi

cd "$build"
ctest --output-on-failure -j "$(nproc)" ${CTEST_ARGS:-}
