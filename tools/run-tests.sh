#!/usr/bin/env bash
# Builds everything and runs every test, unit and end-to-end; ends with
# CTest's summary. The end-to-end tests start their own virtual X servers.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh"
build=${TESSARA_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$build" --output-on-failure -j "$jobs"
