# Shared by the scripts that run the demo in a virtual X server of their own
# (run-demo.sh, soak.sh, stress-m.sh). Source it, then call the functions.

# Starts Xvfb on a free display; sets xvfb to its process id and exports
# DISPLAY. The caller stops it (kill "$xvfb").
start_private_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=:$display
}

# Waits up to 30 s for the demo's window and gives it the keyboard; sets
# window to its id. The argument names the caller in the error line.
wait_for_demo_window() {
  window=
  for _ in $(seq 150); do
    window=$(xdotool search --name '^Tessara Demo$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "$1: the window never appeared" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
}
