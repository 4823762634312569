#!/usr/bin/env bash
# The performance report: builds the program and the benchmarks, runs every
# Google Benchmark benchmark from the program's folder, then measures the
# demo's own frame loop in an 800 by 600 window on a private virtual X server
# for both render modes, both ray-caster views and each heightmap (the
# program's --benchmark tour). Ends with a table of the figures against
# their targets.
#
#   bash tools/bench.sh
#
# BENCH_REPETITIONS (default 3) repeats every benchmark; the table takes the
# median. FPS_FRAMES (default 300) frames are timed per leg of the tour.
# The full benchmark output is kept in build/bin/bench.txt.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh" >/dev/null
bin=${TESSARA_BUILD_DIR:-$root/build}/bin
repetitions=${BENCH_REPETITIONS:-3}
frames=${FPS_FRAMES:-300}
cd "$bin"

echo "== Benchmarks ($repetitions repetitions, medians in the table)"
./tessara_bench --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  | tee "$bin/bench.txt"

echo
echo "== Frames per second in Xvfb (llvmpipe), $frames frames per leg of the tour"
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r display <"$fifo"
rm -f "$fifo"
# The program's own benchmark tour: every map and mode while the window
# scrolls; its table gives the median frame rate and the frame times.
DISPLAY=:$display ./tessara --benchmark --frames "$frames" | grep -E '^(benchmark|leg|hm)' \
  | tee "$bin/fps.txt"

echo
echo "== Figures and targets"
# Console lines of the medians: name_median time unit cpu unit iterations counters...
awk '
  function ms(value, unit) {
    if (unit == "ns") return value / 1e6
    if (unit == "us") return value / 1e3
    if (unit == "s") return value * 1e3
    return value
  }
  function counter(name,   i, kv) {
    for (i = 7; i <= NF; i++) {
      split($i, kv, "=")
      if (kv[1] == name) { v = kv[2]; sub(/ns$/, "", v); return v + 0 }
    }
    return -1
  }
  function keep(key, value) { if (!(key in worst) || value > worst[key]) worst[key] = value }
  $1 !~ /_median$/ { next }
  { name = $1; sub(/_median$/, "", name) }
  name == "TerrainChunks"                 { keep("mesher", counter("time_per_cell")) }
  name == "BM_StartUp"                    { keep("startup", ms($2, $3)) }
  name == "BM_MapChange"                  { keep("mpress", ms($2, $3)) }
  name ~ /^BM_Scroll\//                   { keep("scroll", counter("worst_frame_ms"));
                                            keep("over2", counter("frames_over_2ms")) }
  name ~ /^BM_ClearAndStamp\//            { keep("stamp", ms($2, $3)) }
  name ~ /^BM_TraceToTexture\//           { keep("trace", ms($2, $3)) }
  name ~ /^BM_SetupRays\//                { keep("rays", ms($2, $3)) }
  name == "BM_SceneEmittersFrame/-1"      { keep("particles", ms($2, $3) * 1e3) }
  END {
    printf "%-52s %12s %12s\n", "what", "figure", "target"
    printf "%-52s %9.2f ns %9s ns\n", "mesher, per cell of terrain chunks", worst["mesher"], "<= 6"
    printf "%-52s %9.2f ms %9s ms\n", "scene start-up before the first frame", worst["startup"], "< 150"
    printf "%-52s %9.2f ms %9s ms\n", "M press (load, merge and first render)", worst["mpress"], "< 40"
    printf "%-52s %9.2f ms %9s ms\n", "worst scroll step, all maps, x and z", worst["scroll"], "<= 2"
    printf "%-52s %9.3f ms %9s ms\n", "grid clear and stamp, worst map", worst["stamp"], "< 0.15"
    printf "%-52s %9.3f ms %9s ms\n", "traceToTexture, worst map and view", worst["trace"], "< 0.8"
    printf "%-52s %9.2f ms %9s ms\n", "setupRays, worst view", worst["rays"], "< 20"
    printf "%-52s %9.1f us %9s us\n", "particle update, full pools, busiest frame", worst["particles"], "< 50"
  }' "$bin/bench.txt"
