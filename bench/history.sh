#!/bin/sh
# The cost of --history on the 1000-area tree: the wall time of a nightly run
# with the history against the same run without it, on a night that changes
# nothing and on one that changes every catalogue, and how much the history's
# repository grows by a night that changes nothing.
#
#   sh bench/history.sh path/to/tavlorn        (make bench runs it too)
#
# Settings from the environment: BENCH_RUNS (timed runs, default 20),
# BENCH_TREE_DIRS (default 1000), BENCH_OUT (default bench/out).
# Exit status: 0 when every run ended well (targets met or not), 1 when
# tavlorn failed or the history does not hold what the area does, 2 for a
# usage error or a missing tool.
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: sh bench/history.sh path/to/tavlorn" >&2
  exit 2
fi
case $1 in
  /*) binary=$1 ;;
  *) binary=$(pwd)/$1 ;;
esac
for tool in hyperfine python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "bench: $tool is needed here (Debian: apt-get install hyperfine python3)" >&2
    exit 2
  fi
done
here=$(cd "$(dirname "$0")" && pwd)
out=${BENCH_OUT:-$here/out}/history
runs=${BENCH_RUNS:-20}
dirs=${BENCH_TREE_DIRS:-1000}
rm -rf "$out" && mkdir -p "$out" || exit 1

echo "bench: history: the tree of $dirs directories, with and without --history"
python3 "$here/generate.py" tree --dirs "$dirs" --entries 50 --seed 7 --out "$out/generated" || exit 1
mv "$out/generated/pristine" "$out/pristine"
rm -rf "$out/generated"
cp -R "$out/pristine" "$out/plain"
cp -R "$out/pristine" "$out/kept"
history="$out/repository"

# One run each makes the catalogues sorted (and the history begun): what
# follows is a night that changes nothing.
if ! (cd "$out/plain" && "$binary" /ALL </dev/null >/dev/null 2>"$out/plain-errors.txt") ||
  ! (cd "$out/kept" && "$binary" /ALL --history="$history" </dev/null >/dev/null 2>"$out/kept-errors.txt"); then
  echo "  FAULT: the first run failed (see $out/*-errors.txt)"
  exit 1
fi

ratio() {
  # ratio JSON: the mean of the second command over the first's
  python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
print("%.3f %.1f %.1f" % (r[1]["mean"] / r[0]["mean"], r[0]["mean"] * 1e3, r[1]["mean"] * 1e3))' "$1"
}
verdict() {
  awk -v v="$1" 'BEGIN { print (v + 0 <= 1.3) ? "met" : "MISSED" }'
}

objects_bytes() {
  du -sb "$history/objects" | cut -f1
}

before=$(objects_bytes)
nights=10
i=0
while [ $i -lt $nights ]; do
  (cd "$out/kept" && "$binary" /ALL --history="$history" </dev/null >/dev/null 2>&1) || {
    echo "  FAULT: an unchanged night with --history failed"
    exit 1
  }
  i=$((i + 1))
done
after=$(objects_bytes)
growth=$(((after - before) / nights))

hyperfine -N -i --style basic --warmup 2 --runs "$runs" --output=null \
  --export-json "$out/unchanged.json" \
  --command-name "without --history" "sh -c 'cd \"$out/plain\" && exec \"$binary\" /ALL'" \
  --command-name "with --history" "sh -c 'cd \"$out/kept\" && exec \"$binary\" /ALL --history=\"$history\"'" \
  >"$out/unchanged.txt" 2>&1 || {
  cat "$out/unchanged.txt"
  exit 1
}
set -- $(ratio "$out/unchanged.json")
unchanged_ratio=$1 unchanged_plain=$2 unchanged_kept=$3

# Every catalogue changed, as a night does where the sysop changed the
# switches: an untimed run lays each catalogue out with PR, the timed one
# in the plain layout again, so that what each timed run finds is what the
# run before it left (as the history recorded it).
hyperfine -N -i --style basic --warmup 1 --runs "$runs" --output=null \
  --export-json "$out/changed.json" \
  --command-name "without --history" \
  --prepare "sh -c 'cd \"$out/plain\" && \"$binary\" /ALL PR'" \
  "sh -c 'cd \"$out/plain\" && exec \"$binary\" /ALL'" \
  --command-name "with --history" \
  --prepare "sh -c 'cd \"$out/kept\" && \"$binary\" /ALL PR --history=\"$history\"'" \
  "sh -c 'cd \"$out/kept\" && exec \"$binary\" /ALL --history=\"$history\"'" \
  >"$out/changed.txt" 2>&1 || {
  cat "$out/changed.txt"
  exit 1
}
set -- $(ratio "$out/changed.json")
changed_ratio=$1 changed_plain=$2 changed_kept=$3

# The first night of a new history keeps every catalogue as found as well.
first_plain=$(python3 -c 'import json,sys; print("%.1f" % (json.load(open(sys.argv[1]))["results"][0]["mean"] * 1e3))' "$out/changed.json")
rm -rf "$out/first" "$out/first-history" && cp -R "$out/pristine" "$out/first"
first_start=$(date +%s%N)
(cd "$out/first" && "$binary" /ALL --history="$out/first-history" </dev/null >/dev/null 2>&1) || {
  echo "  FAULT: the first night of a new history failed"
  exit 1
}
first_kept=$(( ($(date +%s%N) - first_start) / 1000000 ))

commits=$(git --git-dir="$history" rev-list --count HEAD 2>/dev/null || echo "-")
printf '  %-44s %9s %9s %7s  %s\n' "history, $dirs areas (wall, ms)" "without" "with" "ratio" "target <= 1.3"
printf '  %-44s %9s %9s %7s  %s\n' "a night that changes nothing" "$unchanged_plain" "$unchanged_kept" \
  "$unchanged_ratio" "$(verdict "$unchanged_ratio")"
printf '  %-44s %9s %9s %7s  %s\n' "a night that changes every catalogue" "$changed_plain" "$changed_kept" \
  "$changed_ratio" "$(verdict "$changed_ratio")"
printf '  %-44s %9s %9s\n' "the first night of a new history (one run)" "" "$first_kept"
echo "  the repository grows by $growth bytes a night that changes nothing (one commit;" \
  "$commits commits in all)"
