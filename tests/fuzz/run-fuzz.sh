#!/usr/bin/env bash
# Runs the VXO fuzzer of a build of tests/fuzz for up to SECONDS seconds
# from the build's seed corpus. New inputs go to BUILD/corpus and are read
# again by the next run; with --fresh they go to BUILD/smoke-corpus, emptied
# first, so that the run does the same work every time. A crashing input is
# left as BUILD/crash-* (reproduce it with: BUILD/fuzz_vxo BUILD/crash-...).
# Further arguments go to libFuzzer (such as -runs=N or -jobs=N -workers=N).
#
#   bash tests/fuzz/run-fuzz.sh [--fresh] BUILD [SECONDS] [libFuzzer options...]
set -euo pipefail

corpus=corpus
if [ "${1:-}" = "--fresh" ]; then
  corpus=smoke-corpus
  shift
fi
build=${1:?usage: run-fuzz.sh [--fresh] BUILD [SECONDS] [libFuzzer options...]}
seconds=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))

if [ "$corpus" = smoke-corpus ]; then
  rm -rf "$build/$corpus"
fi
mkdir -p "$build/$corpus"
# -rss_limit_mb leaves room for the largest volume the reader accepts (2^28
# cells, 256 MiB) with the sanitizers' overhead; -close_fd_mask=1 silences
# the reader's "not a VXO file" lines.
exec "$build/fuzz_vxo" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
     -timeout=30 -max_len=70000 -close_fd_mask=1 -print_final_stats=1 \
     -artifact_prefix="$build/" "$@" "$build/$corpus" "$build/seeds"
