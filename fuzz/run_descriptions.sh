#!/bin/sh
# Runs the archive description fuzzer for a number of seconds (default 60).
#   sh fuzz/run_descriptions.sh build/fuzz/fuzz/description_fuzzer [seconds [libFuzzer flags...]]
# The corpus and any crash inputs live beside the fuzzer binary, never in the
# source tree; it starts from small archives that fuzz/seeds-archive makes.
set -eu

fuzzer=${1:?usage: run_descriptions.sh FUZZER [SECONDS]}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$(dirname "$fuzzer")" && pwd)
corpus=$out/corpus-descriptions
artifacts=$out/artifacts-descriptions
mkdir -p "$corpus" "$artifacts"
python3 "$here/seeds-archive/make_seeds.py" "$corpus"
cp "$here/seeds-archive/diz-text" "$corpus"/

# libarchive sizes some of its buffers from the archive's own headers: a
# hostile 7-Zip header can ask it for terabytes. In the program that malloc
# fails, libarchive reports the archive damaged, and the upload waits; the
# fuzzer lets it fail the same way (a null pointer, not a report of ours),
# while the limit on resident memory still catches real growth.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1
export ASAN_OPTIONS
exec "$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -malloc_limit_mb=1048576 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" "$corpus"
