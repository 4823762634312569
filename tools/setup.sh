#!/usr/bin/env bash
# Installs what the build needs (Debian 12) and builds everything into build/.
# Run by run-demo.sh, run-tests.sh and bench.sh; safe to run on its own.
# The configure output goes to build/configure.log; the compiler's output is
# shown as it comes.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/packages.sh"
. "$root/tools/lib/logged.sh"
build=${TESSARA_BUILD_DIR:-$root/build}

packages=(build-essential cmake pkg-config libirrlicht-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth libx11-dev libxtst-dev xdotool
          clang-14 libclang-rt-14-dev valgrind
          libtinygltf-dev libgif-dev assimp-utils)

install_missing_packages "${packages[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
run_logged "$build/configure.log" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"
