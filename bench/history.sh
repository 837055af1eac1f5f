#!/bin/sh
# The cost of --history on the tree of 1000 areas: the wall time of a nightly
# run with the history against the same run without it, on a night that
# changes nothing and on one that changes every catalogue, the syncs each
# makes an area, and how much the history's repository grows by a night.
#
#   sh bench/history.sh path/to/tavlorn        (make bench runs it too)
#
# Every timed run has an untimed prepare before it, and the runs with and
# without the history take turns run by run on the same tree (bench/cpu.py),
# so that neither where the file system put a tree's files nor a burst of
# load on the machine favours one of them; the figures are medians.
#
# Settings from the environment: BENCH_RUNS (timed runs of each, default 20,
# at most 28), BENCH_TREE_DIRS (default 1000), BENCH_OUT (default bench/out).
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
if ! command -v python3 >/dev/null 2>&1; then
  echo "bench: python3 is needed here (Debian: apt-get install python3)" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
out=${BENCH_OUT:-$here/out}/history
runs=${BENCH_RUNS:-20}
[ "$runs" -gt 28 ] && runs=28
dirs=${BENCH_TREE_DIRS:-1000}
rm -rf "$out" && mkdir -p "$out" || exit 1
load_before=$(uptime | sed 's/.*load average: //')

echo "bench: history: the tree of $dirs directories, with and without --history"
python3 "$here/generate.py" tree --dirs "$dirs" --entries 50 --seed 7 --out "$out/generated" \
  >/dev/null || exit 1
mv "$out/generated/pristine" "$out/pristine"
rm -rf "$out/generated"
areas=$(find "$out/pristine" -iname files.bbs | wc -l)
history="$out/repository"
area="$out/area"

# The first night, with a new history and without: one run each, on copies
# of their own. With the history it also keeps every catalogue as found.
first_night() {
  # first_night NAME [OPTION]: the wall milliseconds of the run
  cp -R "$out/pristine" "$out/first-$1"
  start=$(date +%s%N)
  if ! (cd "$out/first-$1" && "$binary" /ALL ${2:+"$2"} </dev/null >/dev/null 2>"$out/first-$1.txt"); then
    echo "  FAULT: the first night $1 failed (see $out/first-$1.txt)" >&2
    exit 1
  fi
  echo $((($(date +%s%N) - start) / 1000000))
}
first_plain=$(first_night without) || exit 1
first_kept=$(first_night with "--history=$out/first-repository") || exit 1
rm -rf "$out/first-without" "$out/first-with" "$out/first-repository"

cp -R "$out/pristine" "$area"
if ! (cd "$area" && "$binary" /ALL --history="$history" </dev/null >/dev/null 2>"$out/errors.txt"); then
  echo "  FAULT: the first night failed (see $out/errors.txt)"
  exit 1
fi

objects_bytes() {
  find "$history/objects" -type f -printf '%s\n' | awk '{ bytes += $1 } END { print bytes + 0 }'
}

# Growth: nights that change nothing.
before=$(objects_bytes)
nights=10
i=0
while [ $i -lt $nights ]; do
  (cd "$area" && "$binary" /ALL --history="$history" </dev/null >/dev/null 2>&1) || {
    echo "  FAULT: an unchanged night with --history failed"
    exit 1
  }
  i=$((i + 1))
done
unchanged_growth=$((($(objects_bytes) - before) / nights))

# Before a night that changes nothing, the prepare leaves the catalogues as
# such a night finds them (sorted, and kept in the history). Before one that
# changes every catalogue, as one does where the sysop changed the switches,
# it lays them out with PR (kept in the history, as last night's run would
# have), and the timed run with /D and a column no run used before, so that
# each writes catalogues the history does not hold yet. What a run without
# the history changed, the next prepare keeps as found.
cat >"$out/prepare-unchanged.sh" <<EOF
cd '$area' && exec '$binary' /ALL --history='$history' </dev/null >/dev/null
EOF
cat >"$out/prepare-changing.sh" <<EOF
cd '$area' && '$binary' /ALL PR --history='$history' </dev/null >/dev/null || exit 1
n=\$(cat '$out/count' 2>/dev/null || echo 0)
echo \$((n + 1)) >'$out/count'
echo \$((15 + n % 60)) >'$out/column'
EOF
printf 'exec "%s" /ALL "/D$(cat %s)"\n' "$binary" "$out/column" >"$out/changing-without.sh"
printf 'exec "%s" /ALL "/D$(cat %s)" --history=%s\n' "$binary" "$out/column" "$history" \
  >"$out/changing-with.sh"
cat >"$out/cases.json" <<EOF
[
 {"name": "unchanged without", "cwd": "$area", "prepare": "sh $out/prepare-unchanged.sh",
  "argv": ["$binary", "/ALL"]},
 {"name": "unchanged with", "cwd": "$area", "prepare": "sh $out/prepare-unchanged.sh",
  "argv": ["$binary", "/ALL", "--history=$history"]},
 {"name": "changing without", "cwd": "$area", "prepare": "sh $out/prepare-changing.sh",
  "argv": ["sh", "$out/changing-without.sh"]},
 {"name": "changing with", "cwd": "$area", "prepare": "sh $out/prepare-changing.sh",
  "argv": ["sh", "$out/changing-with.sh"]}
]
EOF
if ! python3 "$here/cpu.py" --runs "$runs" --warmup 1 --out "$out/times.json" "$out/cases.json"; then
  echo "  FAULT: a timed run failed"
  exit 1
fi

# Syncs an area: each kind of night once more, counted by strace (Debian
# package strace; without it the column shows "-").
syncs() {
  # syncs PREPARE ARGUMENTS...: fsync and fdatasync calls of a run, an area
  # (PREPARE "none": the tree as it is)
  [ "$1" = none ] || sh "$out/prepare-$1.sh" || return 1
  shift
  (cd "$area" && strace -f -c -e trace=fsync,fdatasync -o "$out/strace.txt" \
    "$binary" "$@" </dev/null >/dev/null 2>&1)
  awk -v areas="$areas" '$NF == "total" { printf "%.2f", $4 / areas; found = 1 }
    END { if (!found) printf "0.00" }' "$out/strace.txt"
}
if command -v strace >/dev/null 2>&1; then
  syncs_unchanged_plain=$(syncs unchanged /ALL)
  syncs_unchanged_kept=$(syncs unchanged /ALL --history="$history")
  syncs_changing_plain=$(syncs changing /ALL /D76)
  sh "$out/prepare-changing.sh" || exit 1
  before=$(objects_bytes)
  syncs_changing_kept=$(syncs none /ALL /D77 --history="$history")
else
  syncs_unchanged_plain=- syncs_unchanged_kept=- syncs_changing_plain=- syncs_changing_kept=-
  sh "$out/prepare-changing.sh" || exit 1
  before=$(objects_bytes)
  (cd "$area" && "$binary" /ALL /D77 --history="$history" </dev/null >/dev/null 2>&1)
fi
# What the last night that changed every catalogue added.
changing_growth=$(($(objects_bytes) - before))

# The history holds what the area holds, and git finds it sound.
if command -v git >/dev/null 2>&1; then
  if ! git --git-dir="$history" fsck --strict --no-progress >"$out/fsck.txt" 2>&1; then
    echo "  FAULT: git fsck --strict finds the history unsound (see $out/fsck.txt)"
    exit 1
  fi
  mismatch=$(cd "$area" && find . -iname files.bbs | sed 's|^\./||' | while read -r path; do
    [ "$(git --git-dir="$history" rev-parse "HEAD:$path" 2>/dev/null)" = "$(git hash-object "$path")" ] ||
      echo "$path"
  done | head -n 3)
  if [ -n "$mismatch" ]; then
    echo "  FAULT: the history's last commit does not hold what the area does: $mismatch"
    exit 1
  fi
  commits=$(git --git-dir="$history" rev-list --count HEAD)
else
  commits=-
fi

python3 - "$out/times.json" <<EOF
import json, sys
r = json.load(open(sys.argv[1]))
def row(title, without, with_, syncs):
    a = r[without]["median_wall_ms"]; b = r[with_]["median_wall_ms"]
    print("  %-38s %8.1f %8.1f %6.2f  %-6s  %s" % (title, a, b, b / a,
          "met" if b / a <= 1.3 else "MISSED", syncs))
print("  %-38s %8s %8s %6s  %-6s  %s" % ("history, $areas areas, wall ms (median)", "without",
      "with", "ratio", "<= 1.3", "syncs an area, without / with"))
row("a night that changes nothing", "unchanged without", "unchanged with",
    "$syncs_unchanged_plain / $syncs_unchanged_kept")
row("a night that changes every catalogue", "changing without", "changing with",
    "$syncs_changing_plain / $syncs_changing_kept")
EOF
printf '  %-38s %8s %8s          (one run each)\n' "the first night of a new history" "$first_plain" "$first_kept"
echo "  the repository grows by $unchanged_growth bytes a night that changes nothing (its commit)" \
  "and by $changing_growth a night that changes every catalogue; $commits commits in all"
echo "  load average when it started: $load_before; when it ended: $(uptime | sed 's/.*load average: //')"
