#!/usr/bin/env bash
# Stress run of the map change: presses M two hundred times as fast as the
# key events go (12 ms between repeats of one key; shorter gaps lose
# releases) in the demo's own virtual X server, records the program's
# resident memory once a second while it works through them and for a while
# after, and prints a summary. Every press reloads the models, the next
# heightmap, the emitters and the text, so memory must come back to the
# same level whatever the number of presses.
#
#   bash tools/stress-m.sh [PRESSES]        default 200
#
# The CSV (seconds since start, VmRSS in KiB) is left in $TESSARA_STRESS_OUT
# or build/bin/stress-m-rss.csv. Uses the program in
# ${TESSARA_BUILD_DIR:-build}/bin, which must have been built. Needs Xvfb and
# xdotool. Not run by CI.
set -euo pipefail

presses=${1:-200}
settle=60   # seconds of sampling after the last press was sent: the heap settles within a minute
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/demo-session.sh"
. "$root/tools/lib/memory-sampler.sh"
bin=${TESSARA_BUILD_DIR:-$root/build}/bin
csv=${TESSARA_STRESS_OUT:-$bin/stress-m-rss.csv}
warmup=5

start_demo_session stress-m "$bin"

echo "seconds,rss_kib" >"$csv"
start=$(date +%s)
start_memory_sampler "$csv" "$demo"

sleep "$warmup"
echo "stress-m: $presses presses of M on display $DISPLAY, memory each second in $csv"
sent=$(date +%s)
keys=()
for _ in $(seq "$presses"); do keys+=(m); done
xdotool key --delay 12 "${keys[@]}"
pressedAt=$(( $(date +%s) - start ))
sleep "$settle"

quit_demo

echo "stress-m: presses sent in $(( pressedAt - (sent - start) )) s; program ended: $status"
summarise_memory "$csv" "$warmup" "$(( pressedAt + settle / 2 ))" \
  "after warm-up, before the presses" "over the last half of the settling time"
[ "$status" = "exit status 0" ]
