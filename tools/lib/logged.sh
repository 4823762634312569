# Runs a noisy step (a configure, a build) with its output kept in a log
# rather than on the screen; on failure it shows the log's end, where the
# compiler's or CMake's error is, and stops. Source it, then call run_logged.
#
#   run_logged LOG COMMAND [ARGS...]
run_logged() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  if ! "$@" >"$log" 2>&1; then
    echo "failed: $*" >&2
    echo "---- last lines of $log ----" >&2
    tail -n 60 "$log" >&2
    echo "---- the whole output is in $log ----" >&2
    exit 1
  fi
}
