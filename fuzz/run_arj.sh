#!/bin/sh
# Runs the ARJ fuzzer for a number of seconds (default 60).
#   sh fuzz/run_arj.sh build/fuzz/fuzz/arj_fuzzer [seconds [libFuzzer flags...]]
# The corpus and any crash inputs live beside the fuzzer binary, never in the
# source tree. It starts from the two small archives in fuzz/seeds-arj and,
# where arj is installed, from archives it makes with each method: a member
# passed over, an encrypted one, one split across volumes.
set -eu

fuzzer=${1:?usage: run_arj.sh FUZZER [SECONDS]}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$(dirname "$fuzzer")" && pwd)
corpus=$out/corpus-arj
artifacts=$out/artifacts-arj
mkdir -p "$corpus" "$artifacts"
cp "$here"/seeds-arj/* "$corpus"/
if command -v arj >/dev/null 2>&1; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (
    cd "$work"
    printf 'Space Blaster v1.0\r\nShoot the aliens, all of them\r\nShoot them again\r\n' >FILE_ID.DIZ
    printf 'Space Blaster - one line\r\n' >DESC.SDI
    i=0
    while [ $i -lt 200 ]; do
      echo "line $i of the manual: the aliens come in waves, shoot them all"
      i=$((i + 1))
    done >README.TXT
    for method in 0 1 2 3 4; do
      arj a -y -m$method "seed-m$method.arj" README.TXT FILE_ID.DIZ DESC.SDI >/dev/null
    done
    arj a -y -gsecret seed-garbled.arj FILE_ID.DIZ README.TXT >/dev/null
    # The smallest volume arj makes is 10 kB: a FILE_ID.DIZ larger than that.
    mkdir volume && cp README.TXT volume/FILE_ID.DIZ
    (cd volume && arj a -y -m0 -v10k ../seed-volume.arj FILE_ID.DIZ >/dev/null)
  )
  cp "$work"/seed-*.arj "$corpus"/
fi

exec "$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" "$corpus"
