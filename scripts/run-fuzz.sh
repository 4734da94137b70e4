#!/usr/bin/env bash
# Builds the reader fuzz targets (TGA, sprite definitions, glyph files, pack indexes, the player's
# profile and high-score table, level files)
# with clang, libFuzzer, ASan and UBSan into build/fuzz, and runs each one for a bounded time on
# its seed corpus in tests/fuzz/corpus/ (new inputs go to build/fuzz/corpus/, never the seeds).
#
#   scripts/run-fuzz.sh [seconds per target]      default 10 seconds each
#   scripts/run-fuzz.sh 1800                      the longer run: half an hour per target
#
# PD_FUZZ_BUILD overrides the build folder. Exits 77 (a skipped test for CTest) without a clang
# that has libFuzzer. Crashing inputs are kept as build/fuzz/crash-<target>-*.
set -euo pipefail
seconds=${1:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PD_FUZZ_BUILD:-$root/build/fuzz}

if ! command -v clang++ >/dev/null 2>&1 ||
  ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer - -o /dev/null >/dev/null 2>&1; then
  echo "clang++ with libFuzzer not found: fuzz targets skipped"
  exit 77
fi

cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for source in "$root"/tests/fuzz/*_fuzz.cpp; do
  target=$(basename "$source" _fuzz.cpp)
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "== ${target}_fuzz for ${seconds} s"
  log="$build/$target.log"
  if "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/crash-$target-" -print_final_stats=1 "$work" "$root/tests/fuzz/corpus/$target" \
    >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" || true
  else
    tail -n 40 "$log"
    echo "== ${target}_fuzz FAILED (whole output: $log)"
    status=1
  fi
done
exit $status
