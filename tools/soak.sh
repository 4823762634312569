#!/usr/bin/env bash
# Soak run: drives the demo in its own virtual X server for a while (ten
# minutes unless told otherwise) with the particles carving and the window
# scrolling in both render modes, and records the program's resident memory
# once a second. Memory must be flat once the first meshes and textures are
# in place; the summary at the end says whether it was.
#
#   bash tools/soak.sh [SECONDS]        default 600
#
# The CSV (seconds since start, VmRSS in KiB, render mode) is left in
# $TESSARA_SOAK_OUT or build/bin/soak-rss.csv. Uses the program in
# ${TESSARA_BUILD_DIR:-build}/bin, which must have been built (tools/setup.sh).
# Needs Xvfb and xdotool. Not run by CI: it is slow by design.
set -euo pipefail

duration=${1:-600}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/demo-session.sh"
bin=${TESSARA_BUILD_DIR:-$root/build}/bin
csv=${TESSARA_SOAK_OUT:-$bin/soak-rss.csv}
# The first minute (or tenth of a short run) builds chunk meshes and the
# texture; growth there is expected and not held against the program.
warmup=$(( duration / 10 < 60 ? duration / 10 : 60 ))
[ "$warmup" -lt 2 ] && warmup=2

start_demo_session soak "$bin"

# The driver below writes the current mode here for the sampler to record.
modefile=$(mktemp)
echo polygon >"$modefile"
echo "seconds,rss_kib,mode" >"$csv"
start=$(date +%s)
(
  while kill -0 "$demo" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$demo/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(( $(date +%s) - start )),$rss,$(cat "$modefile")" >>"$csv"
    sleep 1
  done
) &
sampler=$!

hold() {  # key seconds
  xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"
}
tap() {
  xdotool key --delay 30 "$1"
}

echo "soak: ${duration} s on display $DISPLAY, memory each second in $csv"
mode=polygon
end=$(( start + duration ))
while [ "$(date +%s)" -lt "$end" ]; do
  # A round trip over the terrain: 64 cells a second, so 1.5 s is 96 cells.
  hold Right 1.5; hold Up 1.5; hold Left 1.5; hold Down 1.5
  if [ "$mode" = voxel ]; then tap p; fi   # the other ray-caster view
  tap r
  if [ "$mode" = polygon ]; then mode=voxel; else mode=polygon; fi
  echo "$mode" >"$modefile"
  kill -0 "$demo" 2>/dev/null || break
done

quit_demo
rm -f "$modefile"

echo "soak: program ended: $status"
awk -F, -v warm="$warmup" '
  NR == 1 { next }
  { n++; if ($2 > max) max = $2; last = $2; lastT = $1 }
  $1 >= warm {
    if (!seen) { seen = 1; after = $2; afterT = $1 }
    m++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2
  }
  END {
    printf "samples: %d over %d s\n", n, lastT
    printf "after warm-up (%d s): %d KiB\n", afterT, after
    printf "last: %d KiB\n", last
    printf "max: %d KiB\n", max
    if (m > 1 && m * sxx != sx * sx) {
      slope = (m * sxy - sx * sy) / (m * sxx - sx * sx)
      printf "slope after warm-up: %.2f KiB per minute\n", slope * 60
    }
  }' "$csv"
[ "$status" = "exit status 0" ]
