#!/bin/sh
# Times tavlorn --add-new on directories of new uploads against the floor of
# reading every archive and control file once (cat), checks every description
# it took, counts the status calls it makes per upload (where strace is
# installed), and times the start-up of a run that reads no archive
# (libarchive is loaded only by --add-new). Three rows:
#   archives  ZIP files with a FILE_ID.DIZ each;
#   sources   the same with a .TIC beside every second one and a DESCRIPT.ION
#             of as many lines (bench/uploads.py --sources);
#   arj       the archives, every tenth of them ARJ (bench/uploads.py --arj;
#             left out where arj is not installed).
#
#   sh bench/uploads.sh path/to/tavlorn        (make bench runs it too)
#
# Settings from the environment: BENCH_UPLOADS (archives, default 1000),
# BENCH_RUNS (timed runs, default 20), BENCH_OUT (default bench/out).
# Exit status: 0 when every result was right, 1 when tavlorn failed or wrote a
# wrong catalogue, 2 for a usage error. Targets that are missed do not change
# it.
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
. "$here/programs.sh"
if [ -z "$python" ]; then
  echo "bench: python3 is needed here (Debian: apt-get install python3)" >&2
  exit 2
fi
out=${BENCH_OUT:-$here/out}
count=${BENCH_UPLOADS:-1000}
runs=${BENCH_RUNS:-20}
mkdir -p "$out" || exit 1
summary=$out/uploads-summary.txt
: >"$summary"

# The status calls (stat, lstat, fstat, statx and their kin) of a run of
# --add-new in the directory $1, counted by strace; empty without strace.
status_calls() {
  command -v strace >/dev/null 2>&1 || return 0
  (cd "$1" && strace -f -c -o "$out/strace.txt" "$binary" --add-new >/dev/null 2>&1)
  awk '$NF ~ /^(stat|lstat|fstat|newfstatat|fstatat64|statx|stat64|lstat64|fstat64)$/ {
         n += $4 } END { print n + 0 }' "$out/strace.txt"
}

# One row: $1 its name, $2 the options of uploads.py, $3 its target (the
# most tavlorn may take against cat, in wall and in processor time).
row() {
  name=$1
  target=$3
  area=$out/uploads-$name
  rm -rf "$area" && mkdir -p "$area" || exit 1
  "$python" "$here/uploads.py" --out "$area" --count "$count" $2 >/dev/null || exit 1
  mv "$area/expect.json" "$out/uploads-$name-expect.json"

  # The result, checked once: one entry per upload, the first line of the
  # first source in the order beside it, and no line on standard error.
  (cd "$area" && "$binary" --add-new >/dev/null 2>"$out/uploads-$name-errors.txt") || {
    echo "bench: tavlorn --add-new failed ($name)" >&2
    exit 1
  }
  "$python" - "$area/FILES.BBS" "$out/uploads-$name-expect.json" \
    "$out/uploads-$name-errors.txt" <<'PY' || exit 1
import json, sys
catalogue = open(sys.argv[1], "rb").read().decode("latin-1").split("\r\n")
expect = json.load(open(sys.argv[2]))
errors = open(sys.argv[3], "rb").read()
firsts = {line[:13].rstrip(): line[13:] for line in catalogue if line and not line.startswith(" ")}
wrong = [name for name, lines in expect.items() if firsts.get(name) != lines[0]]
if wrong or len(firsts) != len(expect) or errors:
    print("bench: wrong descriptions for", wrong[:5], errors[:200], file=sys.stderr)
    sys.exit(1)
PY
  rm -f "$area/FILES.BBS" "$area/FILES.BAK"

  # Per upload: the run's status calls less those of a run on one upload,
  # which loads the archive library as well.
  one=$out/uploads-one
  rm -rf "$one" && mkdir -p "$one" && cp "$area/UPL00001.ZIP" "$one/" || exit 1
  with=$(status_calls "$area")
  without=$(status_calls "$one")
  rm -f "$area/FILES.BBS" "$area/FILES.BAK"

  echo "== --add-new on $count uploads ($name)"
  hyperfine -N --warmup 3 --runs "$runs" --export-json "$out/uploads-$name.json" \
    --export-markdown "$out/uploads-$name.md" \
    --prepare "rm -f $area/FILES.BBS $area/FILES.SRT" \
    "sh -c 'cd $area && $binary --add-new >/dev/null'" \
    "sh -c 'cat $area/* >/dev/null'"
  rm -f "$area/FILES.BBS"
  "$python" - "$out/uploads-$name.json" "$name" "$count" "${with:-}" "${without:-}" "$target" \
    >>"$summary" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
tavlorn, cat = (r["median"] * 1000 for r in results)
cpu_tavlorn, cpu_cat = (r["user"] + r["system"] for r in results)
name, count, calls, one = sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
target = float(sys.argv[6])
ratio, cpu = tavlorn / cat, cpu_tavlorn / cpu_cat
line = f"  {name:<9} {count:>6} {tavlorn:>11.2f} {cat:>8.2f} {ratio:>8.2f} {cpu:>6.2f} <={target}"
line += " met   " if max(ratio, cpu) <= target else " MISSED"
if calls and one:
    per = (int(calls) - int(one)) / (count - 1)
    line += f" {per:>13.2f} " + ("met" if per <= 2 else "MISSED")
else:
    line += "             - (no strace)"
print(line)
PY
}

row archives "" 1.5
row sources --sources 1.5
if command -v arj >/dev/null 2>&1; then
  row arj --arj 1.3
else
  echo "bench: arj is not installed (Debian package arj): the arj row is left out" >&2
fi

echo "== --add-new against cat of every archive and control file once (wall medians, cpu means)"
echo "  row       uploads  tavlorn ms   cat ms    ratio    cpu target        status/upload <=2"
cat "$summary"

echo "== start-up without --add-new (libarchive not loaded)"
empty=$out/startup
rm -rf "$empty" && mkdir -p "$empty"
printf 'A.ZIP        a\r\n' >"$empty/FILES.BBS"
hyperfine -N --warmup 20 --runs 200 --export-markdown "$out/startup.md" \
  "$binary --version" \
  "sh -c 'cd $empty && $binary --check >/dev/null 2>&1'"
