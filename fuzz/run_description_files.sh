#!/bin/sh
# Runs the fuzzer of .TIC files and DESCRIPT.ION for a number of seconds
# (default 60).
#   sh fuzz/run_description_files.sh build/fuzz/fuzz/description_files_fuzzer [seconds [libFuzzer flags...]]
# The corpus and any crash inputs live beside the fuzzer binary, never in the
# source tree; it starts from the files in fuzz/seeds-description-files.
# Inputs may pass the bound of a .TIC file (64 KiB), so that the cut is tried.
set -eu

fuzzer=${1:?usage: run_description_files.sh FUZZER [SECONDS]}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$(dirname "$fuzzer")" && pwd)
corpus=$out/corpus-description-files
artifacts=$out/artifacts-description-files
mkdir -p "$corpus" "$artifacts"
cp "$here"/seeds-description-files/* "$corpus"/

exec "$fuzzer" -max_total_time="$seconds" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
  -dict="$here/description_files.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
  "$@" "$corpus"
