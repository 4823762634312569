#!/usr/bin/env bash
# Builds the demo and runs it. With a screen it opens the window; without one
# it runs the demo for a few seconds in its own virtual X server and leaves a
# screenshot, saying where.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/demo-session.sh"
bash "$root/tools/setup.sh"
bin=${TESSARA_BUILD_DIR:-$root/build}/bin
# The program reads data/ and target256x256.png from the folder it starts
# in: the build puts them next to it.
cd "$bin"

if [ -n "${DISPLAY:-}" ]; then
  exec ./tessara
fi

shot=$bin/tessara-demo.png
start_private_xvfb
./tessara >"$bin/tessara-demo.log" 2>&1 &
demo=$!
trap 'kill $demo $xvfb 2>/dev/null || true; wait 2>/dev/null || true' EXIT

echo "No screen here: running the demo for a few seconds on the virtual display $DISPLAY"
./tessara-shot "$shot" --wait-ms 4000
echo "Screenshot of the demo: $shot"
