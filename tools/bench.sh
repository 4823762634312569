#!/usr/bin/env bash
# The performance report: builds the program and the benchmarks, runs every
# Google Benchmark benchmark from the program's folder, then measures the
# demo's own frame loop in an 800 by 600 window on a private virtual X server
# for both render modes, both ray-caster views and each heightmap (the
# program's --benchmark tour, scrolling over every map), and the
# time from process start to the first frame on screen. Ends with a table of
# the figures against their targets that can be pasted into the README.
#
#   bash tools/bench.sh
#
# BENCH_ROUNDS (default 5) runs every benchmark that many times; the table
# takes the median over the rounds.
# BENCH_BASELINE=REV also builds commit REV (any git revision) into
# build-baseline/ and runs its benchmarks in the same rounds, each round the
# new build first and then the old one, so that the "before" and "after"
# columns come from one run on one machine state.
# BENCH_CPU=N pins every benchmark run to processor N (taskset), away from
# other work on a shared machine.
# FPS_FRAMES (default 300) frames are timed per leg of the tour;
# FIRSTFRAME_ROUNDS (default 9) starts are timed to the first frame.
# The full outputs are kept in build/bin: bench.txt (and bench-baseline.txt),
# fps.txt, firstframe.txt, firstframe-viewer.txt (the viewer's start on a
# 126 by 89 by 57 model and on a .vox of two million voxels).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/demo-session.sh"
bash "$root/tools/setup.sh" >/dev/null
bin=${TESSARA_BUILD_DIR:-$root/build}/bin
rounds=${BENCH_ROUNDS:-5}
frames=${FPS_FRAMES:-300}
starts=${FIRSTFRAME_ROUNDS:-9}
pin=()
if [[ -n ${BENCH_CPU:-} ]]; then
  pin=(taskset -c "$BENCH_CPU")
fi

baseline_bin=
if [[ -n ${BENCH_BASELINE:-} ]]; then
  revision=$(git -C "$root" rev-parse --short "$BENCH_BASELINE")
  echo "== Building the baseline $revision into build-baseline/"
  rm -rf "$root/build-baseline/src"
  mkdir -p "$root/build-baseline/src"
  git -C "$root" archive "$revision" | tar -x -C "$root/build-baseline/src"
  cmake -S "$root/build-baseline/src" -B "$root/build-baseline/build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARA_BUILD_TESTS=OFF >/dev/null
  cmake --build "$root/build-baseline/build" -j 6 --target tessara_bench >/dev/null
  baseline_bin=$root/build-baseline/build/bin
fi

echo "== Benchmarks, $rounds rounds${baseline_bin:+ interleaved with the baseline}${BENCH_CPU:+ on CPU $BENCH_CPU}"
: >"$bin/bench.txt"
[[ -n $baseline_bin ]] && : >"$bin/bench-baseline.txt"
for round in $(seq "$rounds"); do
  echo "-- round $round"
  (cd "$bin" && "${pin[@]}" ./tessara_bench) | tee -a "$bin/bench.txt" | grep -E '^BM_|^[A-Z][A-Za-z]+ ' || true
  if [[ -n $baseline_bin ]]; then
    (cd "$baseline_bin" && "${pin[@]}" ./tessara_bench) >>"$bin/bench-baseline.txt"
  fi
done

echo
echo "== Frames per second in Xvfb (llvmpipe), $frames frames per leg of the tour"
# -noreset: the first-frame tool connects once per start.
start_private_xvfb -noreset
trap 'kill $xvfb 2>/dev/null || true; wait 2>/dev/null || true' EXIT
cd "$bin"
# The program's own benchmark tour: every map and mode (the fine renderer's
# legs too) while the window scrolls; its tables give the median frame rate
# and the frame times.
./tessara --benchmark --frames "$frames" | grep -E '^(benchmark|leg|hm|fine)' | tee "$bin/fps.txt"

echo
echo "== First frame on screen after process start ($starts starts)"
"${pin[@]}" ./tessara_firstframe "$starts" | tee "$bin/firstframe.txt"

echo
echo "== The viewer's first frame after process start ($starts starts each)"
models=$(mktemp -d)
./tessara_viewermodels "$models" >/dev/null
: >"$bin/firstframe-viewer.txt"
for model in model-126x89x57.vxo blob-2m.vox; do
  echo "-- tessara $model" | tee -a "$bin/firstframe-viewer.txt"
  "${pin[@]}" ./tessara_firstframe "$starts" "$models/$model" | tee -a "$bin/firstframe-viewer.txt"
done
rm -rf "$models"

echo
echo "== Figures and targets (medians over $rounds rounds${baseline_bin:+; before = $revision})"
# Console lines: name time unit cpu unit iterations counters...
awk -v have_before="${baseline_bin:+1}" '
  function ms(value, unit) {
    if (unit == "ns") return value / 1e6
    if (unit == "us") return value / 1e3
    if (unit == "s") return value * 1e3
    return value
  }
  # A counter as printed: a number with an optional SI prefix and unit s
  # ("74.9ns", "1.2us") or a plain number; times come back in ns.
  function counter(name,   i, kv, v, scale) {
    for (i = 7; i <= NF; i++) {
      split($i, kv, "=")
      if (kv[1] != name) continue
      v = kv[2]; scale = 1
      if (v ~ /ns$/) { sub(/ns$/, "", v) }
      else if (v ~ /us$/) { sub(/us$/, "", v); scale = 1e3 }
      else if (v ~ /ms$/) { sub(/ms$/, "", v); scale = 1e6 }
      else if (v ~ /k$/) { sub(/k$/, "", v); scale = 1e3 }
      return (v + 0) * scale
    }
    return ""
  }
  function add(side, key, value) {
    if (value == "") return
    n = ++count[side, key]; values[side, key, n] = value
  }
  function median(side, key,   n, i, j, t, a) {
    n = count[side, key]
    if (!n) return ""
    for (i = 1; i <= n; i++) a[i] = values[side, key, i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  # The worst (largest) median among the benchmarks whose name matches.
  function worst(side, pattern,   key, m, best, k) {
    best = ""
    for (k in seen) {
      split(k, part, SUBSEP)
      if (part[1] != side || part[2] !~ pattern) continue
      m = median(side, part[2])
      if (best == "" || m + 0 > best + 0) best = m
    }
    return best
  }
  function cell(value, format) { return value == "" ? "-" : sprintf(format, value) }
  function row(what, key, format, unit, target) {
    before = have_before ? cell(worst("before", key), format) : "-"
    printf "| %s | %s | %s | %s |\n", what, before (before == "-" ? "" : " " unit),
           cell(worst("after", key), format) " " unit, target
  }
  FNR == 1 { side = (FILENAME ~ /baseline/) ? "before" : "after" }
  !/^[A-Za-z_]+[A-Za-z_0-9\/:.-]* +[0-9.]+ (ns|us|ms|s) / { next }
  {
    name = $1
    add(side, name, ms($2, $3)); seen[side, name] = 1
    if (name == "TerrainChunks") { add(side, "mesher_cell", counter("time_per_cell")); seen[side, "mesher_cell"] = 1 }
    if (name ~ /^BM_Scroll\//) { add(side, "scroll_" name, counter("worst_frame_ms")); seen[side, "scroll_" name] = 1 }
    if (name ~ /^BM_TraceToTexture\//) {
      add(side, "ray_" name, counter("time_per_ray")); seen[side, "ray_" name] = 1
      add(side, "step_" name, counter("time_per_step")); seen[side, "step_" name] = 1
    }
  }
  END {
    print "| what | before | after | target |"
    print "|---|---|---|---|"
    row("mesher, per cell of terrain chunks (mesher row)", "^mesher_cell$", "%.2f", "ns", "at most 2.4 ns")
    print "| mesher, dense random 30^3 model, per cell (mesher row) | from the mesher run | from the mesher run | at most 22 ns |"
    print "| mesher, random 128^3 volume, per cell (mesher row) | from the mesher run | from the mesher run | at most 20 ns |"
    row("scene start-up before the first frame (node, first render)", "^BM_StartUp$", "%.2f", "ms", "at most 10 ms")
    row("palette merge at start (hm1 into a fresh grid)", "^BM_StartUpMerge$", "%.2f", "ms", "")
    row("M press (load, merge and first render)", "^BM_MapChange$", "%.2f", "ms", "under 40 ms")
    row("worst scroll step, all maps, x and z", "^scroll_", "%.2f", "ms", "no step over 2 ms")
    row("grid clear and stamp, worst map", "^BM_ClearAndStamp/", "%.3f", "ms", "at most 1.2 x the floor")
    row("floor: memset and memcpy of the grid (1 MiB)", "^BM_GridRefreshFloor$", "%.3f", "ms", "")
    stamp = worst("after", "^BM_ClearAndStamp/"); floor = worst("after", "^BM_GridRefreshFloor$")
    if (stamp != "" && floor != "")
      printf "| grid clear and stamp over the floor, this run | | %.2f | at most 1.2 |\n", stamp / floor
    row("traceToTexture, worst map and view", "^BM_TraceToTexture/", "%.3f", "ms", "at most 0.55 ms")
    row("traceToTexture, time per ray, worst case", "^ray_", "%.1f", "ns", "")
    row("traceToTexture, time per step, worst case", "^step_", "%.1f", "ns", "")
    row("setupRays, worst view", "^BM_SetupRays/", "%.2f", "ms", "under 20 ms")
    before = have_before ? worst("before", "^BM_SceneEmittersFrame/-1$") : ""
    after = worst("after", "^BM_SceneEmittersFrame/-1$")
    printf "| particle update, full pools, busiest frame | %s | %s | under 50 us |\n",
           before == "" ? "-" : sprintf("%.1f us", before * 1e3), after == "" ? "-" : sprintf("%.1f us", after * 1e3)
  }' "$bin/bench.txt" ${baseline_bin:+"$bin/bench-baseline.txt"}
