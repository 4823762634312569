#!/usr/bin/env bash
# Runs a fuzz target of a build of tests/fuzz (fuzz_vxo unless --target
# says another) for up to SECONDS seconds from its seeds and the inputs
# that once found a fault. New inputs go to BUILD/corpus (BUILD/<target>-corpus
# for the others) and are read again by the next run; with --fresh they go
# to BUILD/smoke-corpus (BUILD/<target>-smoke-corpus), emptied first, so that
# the run does the same work every time. A crashing input is left as
# BUILD/crash-* (reproduce it with: BUILD/<target> BUILD/crash-...); keep it
# in tests/fuzz/regressions/<target>/ once the fault is mended. Further
# arguments go to libFuzzer (such as -runs=N or -jobs=N -workers=N).
#
#   bash tests/fuzz/run-fuzz.sh [--fresh] [--target NAME] BUILD [SECONDS] [libFuzzer options...]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fresh=no
target=fuzz_vxo
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) fresh=yes; shift ;;
    --target) target=${2:?--target needs a name}; shift 2 ;;
    *) break ;;
  esac
done
build=${1:?usage: run-fuzz.sh [--fresh] [--target NAME] BUILD [SECONDS] [libFuzzer options...]}
seconds=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))

if [ "$target" = fuzz_vxo ]; then
  corpus=corpus
  seeds=("$build/seeds")
else
  corpus=$target-corpus
  seeds=()
fi
[ "$fresh" = yes ] && corpus=${corpus/corpus/smoke-corpus}
# The seeds the build makes for the format fuzzers (build/seeds-vox for fuzz_vox, ...).
for folder in "$build/seeds-${target#fuzz_}" "$here/seeds/$target" "$here/regressions/$target"; do
  [ -d "$folder" ] && seeds+=("$folder")
done

if [ "$fresh" = yes ]; then
  rm -rf "${build:?}/$corpus"
fi
mkdir -p "$build/$corpus"
# -rss_limit_mb leaves room for the largest volume the reader accepts (2^28
# cells, 256 MiB) with the sanitizers' overhead; -close_fd_mask=1 silences
# the reader's "not a VXO file" lines.
exec "$build/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
     -timeout=30 -max_len=70000 -close_fd_mask=1 -print_final_stats=1 \
     -artifact_prefix="$build/" "$@" "$build/$corpus" "${seeds[@]}"
