#!/bin/sh
# Runs the catalogue fuzzer for a number of seconds (default 60).
#   sh fuzz/run.sh build/fuzz/fuzz/catalogue_fuzzer [seconds [libFuzzer flags...]]
# The working corpus and any crash inputs live beside the fuzzer binary (or in
# FUZZ_CORPUS), never in the source tree. It starts from the project's corpus
# of catalogues (tests/corpus), from the inputs kept in fuzz/seeds (switch
# lines to start from, and earlier findings) and, when TAVLORN_CORPUS names a
# directory, from the catalogues (*.bbs) in it.
set -eu

fuzzer=${1:?usage: run.sh FUZZER [SECONDS]}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$(dirname "$fuzzer")" && pwd)
corpus=${FUZZ_CORPUS:-$out/corpus}
artifacts=$out/artifacts
mkdir -p "$corpus" "$artifacts"

# Each run works in a directory of its own; on a memory file system opening
# and creating files costs a third of what it does on a disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

extra=${TAVLORN_CORPUS:-}
if [ -n "$extra" ] && [ ! -d "$extra" ]; then
  echo "run.sh: TAVLORN_CORPUS names $extra, which is no directory" >&2
  exit 2
fi
find "$here/../tests/corpus" ${extra:+"$extra"} -maxdepth 1 -type f -name '*.bbs' \
  -exec cp {} "$corpus"/ \;
find "$here/seeds" -maxdepth 1 -type f -exec cp {} "$corpus"/ \;

# A finding is a crash, a sanitizer report or a broken invariant (abort); any
# of them ends the run with a non-zero status and leaves the input in
# $artifacts.
exec "$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -dict="$here/switches.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" "$corpus"
