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
. "$root/tools/lib/memory-sampler.sh"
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
start_memory_sampler "$csv" "$demo" "$modefile"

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
summarise_memory "$csv" "$warmup" "$warmup" "after warm-up" "after warm-up"
[ "$status" = "exit status 0" ]
