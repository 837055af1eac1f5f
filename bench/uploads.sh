#!/bin/sh
# Times tavlorn --add-new on a directory of new uploads (ZIP files with a
# FILE_ID.DIZ each) against the floor of reading every archive once, checks
# every description it took, and times the start-up of a run that reads no
# archive (libarchive is loaded only by --add-new).
#
#   sh bench/uploads.sh path/to/tavlorn        (make bench runs it too)
#
# Settings from the environment: BENCH_UPLOADS (archives, default 1000),
# BENCH_RUNS (timed runs, default 20), BENCH_OUT (default bench/out).
# Exit status: 0 when every result was right, 1 when tavlorn failed or wrote a
# wrong catalogue, 2 for a usage error.
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: sh bench/uploads.sh path/to/tavlorn" >&2
  exit 2
fi
case $1 in
  /*) binary=$1 ;;
  *) binary=$(pwd)/$1 ;;
esac
if ! command -v hyperfine >/dev/null 2>&1; then
  echo "bench: hyperfine is needed here (Debian: apt-get install hyperfine)" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
out=${BENCH_OUT:-$here/out}
count=${BENCH_UPLOADS:-1000}
runs=${BENCH_RUNS:-20}
area=$out/uploads
rm -rf "$area" && mkdir -p "$area" || exit 1
python3 "$here/uploads.py" --out "$area" --count "$count" >/dev/null || exit 1
mv "$area/expect.json" "$out/uploads-expect.json"

# The result, checked once: one entry per archive, its first DIZ line beside it.
(cd "$area" && "$binary" --add-new >/dev/null 2>"$out/uploads-errors.txt") || {
  echo "bench: tavlorn --add-new failed" >&2
  exit 1
}
python3 - "$area/FILES.BBS" "$out/uploads-expect.json" <<'PY' || exit 1
import json, sys
catalogue = open(sys.argv[1], "rb").read().decode("latin-1").split("\r\n")
expect = json.load(open(sys.argv[2]))
firsts = {line[:13].rstrip(): line[13:] for line in catalogue if line and not line.startswith(" ")}
wrong = [name for name, lines in expect.items() if firsts.get(name) != lines[0]]
if wrong or len(firsts) != len(expect):
    print("bench: wrong descriptions for", wrong[:5], file=sys.stderr)
    sys.exit(1)
PY
rm -f "$area/FILES.BBS" "$area/FILES.BAK"

echo "== --add-new on $count uploads"
hyperfine -N --warmup 3 --runs "$runs" --export-markdown "$out/uploads.md" \
  --prepare "rm -f $area/FILES.BBS $area/FILES.SRT" \
  "sh -c 'cd $area && $binary --add-new >/dev/null'" \
  "sh -c 'cat $area/* >/dev/null'"
rm -f "$area/FILES.BBS"

echo "== start-up without --add-new (libarchive not loaded)"
empty=$out/startup
rm -rf "$empty" && mkdir -p "$empty"
printf 'A.ZIP        a\r\n' >"$empty/FILES.BBS"
hyperfine -N --warmup 20 --runs 200 --export-markdown "$out/startup.md" \
  "$binary --version" \
  "sh -c 'cd $empty && $binary --check >/dev/null 2>&1'"
