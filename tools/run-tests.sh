#!/usr/bin/env bash
# Builds everything and runs every test, unit and end-to-end; ends with
# CTest's summary. The unit tests run twice: in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, then in the normal build
# with the end-to-end tests, which start their own virtual X servers. The
# Windows program is cross-compiled and its end-to-end tests run under wine.
# A bounded fuzzing run of the VXO reader and a memcheck run of the real
# program come along, and the tests of the worker threads and the renderer
# that uses them run once more under ThreadSanitizer. Configure and build
# output is kept in a log per build folder (configure.log, build.log); a
# failing step prints its end.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/logged.sh"
bash "$root/tools/setup.sh"
build=${TESSARA_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

sanitized=$build-sanitize
echo "== Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
run_logged "$sanitized/configure.log" \
  cmake -S "$root" -B "$sanitized" -DCMAKE_BUILD_TYPE=Debug -DTESSARA_SANITIZE=ON \
        -DTESSARA_BUILD_BENCH=OFF
run_logged "$sanitized/build.log" cmake --build "$sanitized" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$sanitized" -L unit --output-on-failure -j "$jobs"

threaded=$build-threads
echo "== The tests of work spread over threads, under ThreadSanitizer"
run_logged "$threaded/configure.log" \
  cmake -S "$root" -B "$threaded" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARA_BUILD_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
run_logged "$threaded/build.log" cmake --build "$threaded" -j "$jobs" --target test_threads
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$threaded" -L threads --output-on-failure -j "$jobs"

echo "== Fuzzing the VXO reader, the .vox reader, the heightmap path and the PNG header check (bounded runs; tests/fuzz/run-fuzz.sh runs the VXO one longer)"
fuzz=$build-fuzz
run_logged "$fuzz/configure.log" \
  cmake -S "$root/tests/fuzz" -B "$fuzz" -DCMAKE_CXX_COMPILER=clang++-14
run_logged "$fuzz/build.log" cmake --build "$fuzz" -j "$jobs"
ctest --test-dir "$fuzz" --output-on-failure

echo "== The Windows package (cross-compiled; tested under wine with the other end-to-end tests)"
bash "$root/tools/windows/build.sh"
run_logged "$build/configure.log" cmake -S "$root" -B "$build" -DTESSARA_WINDOWS_TESTS=ON
run_logged "$build/build.log" cmake --build "$build" -j "$jobs"

echo "== All tests"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
