# Shared by the long runs (soak.sh, stress-m.sh): samples the demo's resident
# memory once a second into a CSV and summarises it. Source it after
# demo-session.sh, then call the functions.

# Starts a sampler in the background that appends "seconds,rss_kib" (and
# the contents of $3, if given, as a third column) to the CSV $1 for as long
# as the process $2 lives. Sets sampler to its process id, so that
# stop_demo_session and quit_demo stop it.
start_memory_sampler() {
  local csv=$1 pid=$2 extra=${3:-} start
  start=$(date +%s)
  (
    while kill -0 "$pid" 2>/dev/null; do
      rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
      if [ -n "$rss" ]; then
        line="$(( $(date +%s) - start )),$rss"
        [ -n "$extra" ] && line="$line,$(cat "$extra")"
        echo "$line" >>"$csv"
      fi
      sleep 1
    done
  ) &
  sampler=$!
}

# Prints the summary of a sampled CSV $1: the number of samples, the memory
# at the first sample from second $2 on (labelled $4), the last and the
# largest, and the slope in KiB per minute over the samples from second $3 on
# (labelled $5).
summarise_memory() {
  local csv=$1 from=$2 slopeFrom=$3 fromLabel=$4 slopeLabel=$5
  awk -F, -v from="$from" -v slopeFrom="$slopeFrom" -v fromLabel="$fromLabel" \
      -v slopeLabel="$slopeLabel" '
    NR == 1 { next }
    { n++; if ($2 > max) max = $2; last = $2; lastT = $1 }
    $1 >= from && !seen { seen = 1; first = $2; firstT = $1 }
    $1 >= slopeFrom {
      m++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2
    }
    END {
      printf "samples: %d over %d s\n", n, lastT
      printf "%s (%d s): %d KiB\n", fromLabel, firstT, first
      printf "last: %d KiB\n", last
      printf "max: %d KiB\n", max
      if (m > 1 && m * sxx != sx * sx) {
        slope = (m * sxy - sx * sy) / (m * sxx - sx * sx)
        printf "slope %s: %.2f KiB per minute\n", slopeLabel, slope * 60
      }
    }' "$csv"
}
