#!/usr/bin/env bash
# Installs what the build needs (Debian 12) and builds everything into build/.
# Sourced by run-demo.sh and run-tests.sh; safe to run on its own.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/packages.sh"
build=${TESSARA_BUILD_DIR:-$root/build}

packages=(build-essential cmake pkg-config libirrlicht-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth libx11-dev libxtst-dev xdotool
          clang-14 libclang-rt-14-dev valgrind)

install_missing_packages "${packages[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"
