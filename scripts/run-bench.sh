#!/usr/bin/env bash
# Runs the benchmarks of the build folder given as $1 (made by `make bench`: an optimised build
# with tests/bench) and prints one table; the same figures go to $1/results.json.
#   frame work    tests/bench/frame_bench: the main menu, the level selection, level 1 and a busy
#                 level, frames back to back (update + draw + swap, no sleep): wall time and the
#                 CPU time of the whole process (all threads) per frame, and the pixels drawn per
#                 frame; the busy level's update alone. It runs twice: with the renderer's thread
#                 count as the game chooses it (or as LP_NUM_THREADS says) and on one rasteriser
#                 thread (LP_NUM_THREADS=1)
#   whole program the real game, started with OSTREL_FRAME_MARKS (the state manager writes when a
#                 screen is requested and when it drew its first frame): start-up, level load,
#                 resident memory and CPU with the real loop, driven by synthetic input
# Without a display it starts Xvfb; GL runs on Mesa's software renderer, sound on OpenAL's
# silent device. PD_BENCH_FRAMES (2000), PD_BENCH_LEVEL (10, the busy level), PD_BENCH_LEVEL_SECONDS
# (60, the time in a level before its memory is read) and PD_BENCH_CPU_SECONDS (10) change the run.
# PD_BENCH_THREADS (e.g. "1 2 3 4") runs the frame work once more at each of those rasteriser
# thread counts and adds a row per count and screen.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
export OSTREL_TEST_MODE=1  # a message box never waits
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
FRAMES=${PD_BENCH_FRAMES:-2000}
LEVEL=${PD_BENCH_LEVEL:-10}
LEVEL_SECONDS=${PD_BENCH_LEVEL_SECONDS:-60}
CPU_SECONDS=${PD_BENCH_CPU_SECONDS:-10}
GAME=$build/frontend/plonkety-dobs
BENCH=$build/tests/bench/frame_bench
DATA=$build/data
TITLE="Plonkety Dobs"
for f in "$GAME" "$BENCH"; do [[ -x $f ]] || { echo "run-bench: no $f (run make bench)"; exit 1; }; done
[[ -d $DATA/levels ]] || { echo "run-bench: no generated data in $DATA"; exit 1; }

WORK=$(mktemp -d)
GAME_PID=
cleanup() {
  [[ -n $GAME_PID ]] && kill "$GAME_PID" 2>/dev/null || true
  # What the game and the frame benchmark logged, for a look after a failed run.
  cp "$WORK/game.log" "$build/bench-game.log" 2>/dev/null || true
  cp "$WORK/frame_bench.log" "$build/bench-frames.log" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A folder whose data/ links to the generated data; the player's files are the run's own, and
# level01.lvl is a copy (the whole-program run gives it a longer clock).
make_run_dir() {
  local dir=$1
  mkdir -p "$dir/data/levels"
  local entry
  for entry in "$DATA"/*; do
    case "$(basename "$entry")" in HISCORES.BIN | profile.cfg | levels) continue ;; esac
    ln -s "$entry" "$dir/data/$(basename "$entry")"
  done
  for entry in "$DATA"/levels/*; do ln -s "$entry" "$dir/data/levels/$(basename "$entry")"; done
}

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
renderer=$(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p' | head -1)
echo "run-bench: renderer ${renderer:-unknown}, nproc $(nproc)"

# --- frame work
make_run_dir "$WORK/frames"
echo "run-bench: frame work ($FRAMES frames a screen, busy level $LEVEL)"
(cd "$WORK/frames" && "$BENCH" "$WORK/frames.json" --frames "$FRAMES" --level "$LEVEL") >"$WORK/frame_bench.log" 2>&1 ||
  { echo "run-bench: frame_bench failed"; tail -30 "$WORK/frame_bench.log"; exit 1; }
echo "run-bench: frame work on one rasteriser thread"
(cd "$WORK/frames" && LP_NUM_THREADS=1 "$BENCH" "$WORK/frames1.json" --frames "$FRAMES" --level "$LEVEL") >>"$WORK/frame_bench.log" 2>&1 ||
  { echo "run-bench: frame_bench (one thread) failed"; tail -30 "$WORK/frame_bench.log"; exit 1; }

THREADS=${PD_BENCH_THREADS:-}
for n in $THREADS; do
  echo "run-bench: frame work on $n rasteriser threads"
  (cd "$WORK/frames" && LP_NUM_THREADS=$n "$BENCH" "$WORK/frames_t$n.json" --frames "$FRAMES" --level "$LEVEL") >>"$WORK/frame_bench.log" 2>&1 ||
    { echo "run-bench: frame_bench ($n threads) failed"; tail -30 "$WORK/frame_bench.log"; exit 1; }
done

# --- whole program
make_run_dir "$WORK/game"
rm "$WORK/game/data/levels/level01.lvl"
sed 's/^TIME .*/TIME 900/' "$DATA/levels/level01.lvl" >"$WORK/game/data/levels/level01.lvl"
MARKS=$WORK/marks.txt
: >"$MARKS"

now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
# The time (us) of the first mark "<what> <screen>" after the line count $3; waits $4 seconds.
wait_mark() {
  local what=$1 screen=$2 after=$3 limit=$4
  for _ in $(seq $((limit * 50))); do
    local t
    t=$(tail -n +"$((after + 1))" "$MARKS" | awk -v w="$what" -v s="$screen" '$2 == w && $3 == s {print $1; exit}')
    if [[ -n $t ]]; then echo "$t"; return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || { echo "run-bench: the game ended" >&2; return 1; }
    sleep 0.02
  done
  echo "run-bench: no '$what $screen' mark within ${limit}s" >&2
  return 1
}
marks_now() { wc -l <"$MARKS"; }
rss_mb() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$GAME_PID/status"; }
# The private (written) part of it: without the shared libraries' code (the software renderer's
# LLVM alone is some 55 MB of the resident size).
private_mb() { awk '/^Private_Dirty:/ {printf "%.1f", $2 / 1024}' "/proc/$GAME_PID/smaps_rollup"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
# Share of one core used over $1 seconds of wall clock.
cpu_share() {
  local t0 c0 t1 c1
  t0=$(now_us); c0=$(cpu_ticks)
  sleep "$1"
  t1=$(now_us); c1=$(cpu_ticks)
  awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v us="$((t1 - t0))" 'BEGIN {printf "%.3f", c / hz / (us / 1e6)}'
}
click_at() {
  xdotool mousemove "$(($1 - 20))" "$(($2 - 20))"
  sleep 0.3
  xdotool mousemove "$1" "$2"
  sleep 0.5
  xdotool click 1
}
# Clicks at x, y until the screen $3 has drawn its first frame (a click the screen was not yet
# ready for is tried again); prints the time of that frame.
click_into() {
  local x=$1 y=$2 screen=$3 n t
  for _ in 1 2 3 4 5 6; do
    n=$(marks_now)
    click_at "$x" "$y"
    if t=$(wait_mark frame "$screen" "$n" 10 2>/dev/null); then echo "$t"; return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || break
  done
  echo "run-bench: could not click into $screen" >&2
  return 1
}

echo "run-bench: whole program (start-up, main menu, level load, ${LEVEL_SECONDS}s in level 1)"
exec_us=$(now_us)
(cd "$WORK/game" && OSTREL_FRAME_MARKS=$MARKS exec "$GAME") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
splash_us=$(wait_mark frame splash 0 60)
for _ in $(seq 100); do xwininfo -name "$TITLE" >/dev/null 2>&1 && break; sleep 0.05; done
WINDOW=$(xwininfo -name "$TITLE" | awk '/Window id:/{print $4}')
xdotool windowfocus "$WINDOW" 2>/dev/null || true
n=$(marks_now)
xdotool key space
menu_req_us=$(wait_mark request mainmenu "$n" 30)
menu_us=$(wait_mark frame mainmenu "$n" 30)
sleep 3  # the furnaces slide in
menu_rss=$(rss_mb)
menu_private=$(private_mb)
menu_cpu=$(cpu_share "$CPU_SECONDS")

click_into 512 480 selectcharacter >/dev/null
sleep 1.5
# The pipe comes down, the character drops and rides the belt off: then the level selection.
for try in 1 2 3; do
  n=$(marks_now)
  click_at 206 284
  wait_mark frame selectlevel "$n" 25 >/dev/null 2>&1 && break
  [[ $try -lt 3 ]] || { echo "run-bench: could not click into selectlevel" >&2; exit 1; }
done
sleep 1.5
n=$(marks_now)
level_us=$(click_into 256 140 game)
level_req_us=$(tail -n +"$((n + 1))" "$MARKS" | awk '$2 == "request" && $3 == "game" {t = $1} END {print t}')
# Level 1 opens with two tutorial pages; "fire" turns them, then the intro runs.
sleep 1
xdotool key space
sleep 1
xdotool key space
sleep 4
level_cpu=$(cpu_share "$CPU_SECONDS")
rest=$(awk -v s="$LEVEL_SECONDS" -v e="$(($(now_us) - level_us))" 'BEGIN {r = s - e / 1e6; print (r > 0 ? r : 0)}')
sleep "$rest"
level_rss=$(rss_mb)
level_private=$(private_mb)
level_time=$(awk -v e="$(($(now_us) - level_us))" 'BEGIN {printf "%.1f", e / 1e6}')
still_in_level=$(tail -1 "$MARKS" | awk '{print ($2 == "frame" && $3 == "game") ? "yes" : "no"}')
kill "$GAME_PID" 2>/dev/null || true
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=

load_end=$(cut -d' ' -f1-3 /proc/loadavg)

# --- the table and the JSON
revision=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [[ -n $(git -C "$root" status --porcelain 2>/dev/null | head -1) ]]; then revision="$revision+changes"; fi
python3 - "$WORK/frames.json" "$build/results.json" "$WORK/frames1.json" <<EOF
import json, sys, datetime
frames = json.load(open(sys.argv[1]))
frames1 = json.load(open(sys.argv[3]))
by_threads = {n: json.load(open(f"$WORK/frames_t{n}.json")) for n in "$THREADS".split()}
ms = lambda us: us / 1000.0
whole = {
    "startup_splash_first_frame_ms": ms($splash_us - $exec_us),
    "startup_mainmenu_input_ms": ms($menu_us - $exec_us),
    "mainmenu_request_to_input_ms": ms($menu_us - $menu_req_us),
    "level_load_ms": ms($level_us - $level_req_us),
    "mainmenu_rss_mb": $menu_rss,
    "level_rss_mb": $level_rss,
    "mainmenu_private_mb": $menu_private,
    "level_private_mb": $level_private,
    "level_rss_after_s": $level_time,
    "still_in_level": "$still_in_level" == "yes",
    "mainmenu_cpu_cores": $menu_cpu,
    "level_cpu_cores": $level_cpu,
    "cpu_window_s": $CPU_SECONDS,
}
result = {
    "revision": "$revision",
    "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
    "nproc": $(nproc),
    "renderer": "$renderer",
    "loadavg_start": "$load_start",
    "loadavg_end": "$load_end",
    "frames": frames,
    "frames_one_thread": frames1,
    "frames_by_threads": by_threads,
    "lp_num_threads": "${LP_NUM_THREADS:-}",
    "program": whole,
}
json.dump(result, open(sys.argv[2], "w"), indent=2)

rows = []
def row(name, value, unit, goal, ok):
    rows.append((name, value, unit, goal, "" if goal == "-" else "ok" if ok else "MISSED"))
for key, label in (("mainmenu", "main menu"), ("selectlevel", "level selection"), ("game_level1", "level 1"), ("game_busy", "busy level")):
    f = frames[key]
    row(f"frame {label} median / p95 / max", f"{f['median_ms']:.2f} / {f['p95_ms']:.2f} / {f['max_ms']:.2f}", "ms", "median <= 2", f["median_ms"] <= 2.0)
screens = (("mainmenu", "main menu", 13), ("selectlevel", "level selection", None), ("game_level1", "level 1", 12),
           ("game_busy", "busy level", None))
for key, label, goal in screens:
    f, g = frames[key], frames1[key]
    row(f"CPU per frame {label}: default / one thread", f"{f['cpu_ms']:.2f} / {g['cpu_ms']:.2f}", "ms",
        "-" if goal is None else f"1 thr <= {goal}", goal is None or g["cpu_ms"] <= goal)
    row(f"  wall median default / one thread; cores", f"{f['median_ms']:.2f} / {g['median_ms']:.2f}; {f['cores']:.2f} / {g['cores']:.2f}", "ms", "-", True)
    row(f"  pixels drawn per frame (screens of 1024 x 768)", f"{f['pixels'] / 1e6:.2f} M ({f['pixels'] / 786432:.2f})", "", "-", True)
for n, t in by_threads.items():
    for key, label, _ in screens:
        f = t[key]
        row(f"  {n} threads, {label}: CPU / wall median / p95 per frame", f"{f['cpu_ms']:.2f} / {f['median_ms']:.2f} / {f['p95_ms']:.2f}", "ms", "-", True)
for key, label in (("mainmenu_split", "main menu"), ("game_busy_split", "busy level")):
    f = frames[key]
    row(f"  {label} split: update / draw calls / GL finish / swap",
        f"{f['update_median_ms']:.2f} / {f['draw_calls_median_ms']:.2f} / {f['finish_median_ms']:.2f} / {f['swap_median_ms']:.2f}", "ms", "-", True)
u = frames["update_busy"]
row("update busy level (no drawing) median / mean", f"{u['median_ms'] * 1000:.1f} / {u['mean_ms'] * 1000:.1f}", "us", "<= 50", u["mean_ms"] * 1000 <= 50)
row("start-up: exec to first splash frame", f"{whole['startup_splash_first_frame_ms']:.0f}", "ms", "<= 500", whole["startup_splash_first_frame_ms"] <= 500)
row("start-up: exec to main menu taking input", f"{whole['startup_mainmenu_input_ms']:.0f}", "ms", "-", True)
row("  (splash's request to main menu input)", f"{whole['mainmenu_request_to_input_ms']:.0f}", "ms", "-", True)
row("level load: request to first frame", f"{whole['level_load_ms']:.0f}", "ms", "<= 50", whole["level_load_ms"] <= 50)
row("resident memory (private), main menu", f"{whole['mainmenu_rss_mb']:.0f} ({whole['mainmenu_private_mb']:.0f})", "MB", "<= 150", whole["mainmenu_rss_mb"] <= 150)
row(f"resident memory (private), {whole['level_rss_after_s']:.0f} s in a level", f"{whole['level_rss_mb']:.0f} ({whole['level_private_mb']:.0f})", "MB", "<= 150", whole["level_rss_mb"] <= 150)
row("CPU with the real loop, main menu", f"{whole['mainmenu_cpu_cores']:.2f}", "cores", "<= 0.33", whole["mainmenu_cpu_cores"] <= 1 / 3)
row("CPU with the real loop, level", f"{whole['level_cpu_cores']:.2f}", "cores", "<= 0.33", whole["level_cpu_cores"] <= 1 / 3)
b = frames["game_busy"]
print(f"Plonkety Dobs benchmark  rev {result['revision']}  {result['date']}  nproc {result['nproc']}  {result['renderer']}")
print(f"load average at start {result['loadavg_start']}, at end {result['loadavg_end']} (other programs' load slows the software renderer)")
print(f"busy level {b['level']}: {b['avg_blocks']:.0f} blocks ({b['avg_falling']:.0f} falling), {b['avg_projectiles']:.1f} projectiles, "
      f"{b['avg_effects']:.1f} effects, {b['avg_player_particles']:.0f} player particles on average")
w = max(len(r[0]) for r in rows)
print(f"{'figure':<{w}}  {'value':>22} {'unit':<5} {'goal':<12} ")
for name, value, unit, goal, ok in rows:
    print(f"{name:<{w}}  {value:>22} {unit:<5} {goal:<12} {ok}")
print(f"figures: {sys.argv[2]}")
if not whole["still_in_level"]:
    print("note: the level had ended before its memory was read")
EOF
