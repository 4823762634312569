# Shared by the scripts that run the demo in a virtual X server of their own
# (run-demo.sh, soak.sh, stress-m.sh). Source it, then call the functions.

# Starts Xvfb on a free display, with any further Xvfb options given; sets
# xvfb to its process id and exports DISPLAY. The caller stops it
# (kill "$xvfb").
start_private_xvfb() {
  local dir display=
  # A fifo in a private folder: no other process can take its name between
  # choosing and making it.
  dir=$(mktemp -d)
  mkfifo "$dir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  # Xvfb writes its display number once it listens; if it dies first, the
  # fifo closes with nothing written.
  read -r display <"$dir/display" || true
  if [ -z "$display" ]; then
    echo "Xvfb ended before it opened a display:" >&2
    cat "$dir/xvfb.log" >&2
    rm -rf "$dir"
    exit 1
  fi
  rm -rf "$dir"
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

# For the scripts that drive the demo for a long time: checks the tools and
# the program in bin, starts the X server and the demo (its output in
# bin/NAME.log), stops both on exit (and a sampler, if $sampler holds one),
# and waits for the window. Sets demo, xvfb and window; leaves the caller in
# bin.
start_demo_session() {
  local name=$1 bin=$2 tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is missing" >&2; exit 1; }
  done
  [ -x "$bin/tessara" ] || { echo "$name: no program at $bin/tessara: build first" >&2; exit 1; }
  cd "$bin"
  start_private_xvfb
  ./tessara >"$bin/$name.log" 2>&1 &
  demo=$!
  sampler=
  trap stop_demo_session EXIT
  wait_for_demo_window "$name"
}

stop_demo_session() {
  [ -n "${sampler:-}" ] && kill "$sampler" 2>/dev/null || true
  kill "$demo" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  # Let the X server finish, so the next one can take over its display.
  wait 2>/dev/null || true
}

# Holds Q, waits up to 10 s for the demo to end and stops the sampler; sets
# status to how the demo ended.
quit_demo() {
  status=running
  if kill -0 "$demo" 2>/dev/null; then
    xdotool keydown q; sleep 0.5; xdotool keyup q
    for _ in $(seq 50); do kill -0 "$demo" 2>/dev/null || break; sleep 0.2; done
  fi
  if kill -0 "$demo" 2>/dev/null; then
    status="still running after Q"
  else
    local code
    set +e; wait "$demo"; code=$?; set -e
    status="exit status $code"
  fi
  kill "$sampler" 2>/dev/null || true
  sampler=
}
