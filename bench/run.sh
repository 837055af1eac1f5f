#!/bin/sh
# Times tavlorn's catalogue job against GNU sort and cat on generated catalogues, and its
# tree mode against reading every catalogue of the tree. Checks every result on the way.
#
#   sh bench/run.sh path/to/tavlorn        (or: make bench)
#
# Settings from the environment: BENCH_RUNS (timed runs per command, default 30),
# BENCH_TREE_RUNS (default 10), BENCH_ROUNDS (hyperfine rounds the runs are split into,
# default 3 for catalogues, 2 for the tree), BENCH_SIZES (default "100 1000 3300"),
# BENCH_TREE_DIRS (default 1000), BENCH_OUT (default bench/out), BENCH_TIMER=loop (time with
# the plain loop even where hyperfine is installed).
# Exit status: 0 when every result was right (targets missed or not), 1 when tavlorn failed
# or wrote a wrong catalogue, 2 for a usage error.

set -u

if [ $# -ne 1 ]; then
  echo "usage: sh bench/run.sh path/to/tavlorn" >&2
  exit 2
fi
case $1 in
  /*) binary=$1 ;;
  *) binary=$(pwd)/$1 ;;
esac
if [ ! -x "$binary" ]; then
  echo "bench: $1 is not an executable program (build it with: make release)" >&2
  exit 2
fi
if ! command -v python3 >/dev/null 2>&1; then
  echo "bench: python3 is needed for the generator (Debian: apt-get install python3)" >&2
  exit 2
fi

here=$(cd "$(dirname "$0")" && pwd) || exit 1
out=${BENCH_OUT:-$here/out}
runs=${BENCH_RUNS:-30}
tree_runs=${BENCH_TREE_RUNS:-10}
rounds=${BENCH_ROUNDS:-3}
tree_rounds=${BENCH_ROUNDS:-2}
sizes=${BENCH_SIZES:-"100 1000 3300"}
tree_dirs=${BENCH_TREE_DIRS:-1000}
tree_entries=50
generate="python3 $here/generate.py"

# tavlorn orders names by their bytes; sort does the same only in the C locale.
LC_ALL=C
export LC_ALL

mkdir -p "$out" || exit 1
rm -rf "$out"/cat-* "$out/tree" "$out/results.txt"

if [ "${BENCH_TIMER:-}" != loop ] && command -v hyperfine >/dev/null 2>&1; then
  timer=hyperfine
else
  timer=loop
  echo "bench: hyperfine not found (Debian: apt-get install hyperfine);"
  echo "       timing with a plain loop of date +%s%N instead, which is coarser."
fi

faults=0

# peak_rss FILE command...: runs the command, writes its peak memory in KiB to FILE.
peak_rss() {
  rss_file=$1
  shift
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$rss_file" "$@"
  else
    python3 "$here/maxrss.py" "$rss_file" "$@"
  fi
}

now_ns() {
  date +%s%N
}

# loop_ms RUNS PREPARE COMMAND: mean wall time of COMMAND in ms over RUNS runs, each after
# PREPARE; the cost of taking the time itself is measured alone and taken off.
loop_ms() {
  n=$1
  i=0
  total=0
  idle=0
  while [ "$i" -lt "$n" ]; do
    sh -c "$2"
    t0=$(now_ns)
    sh -c "$3" >/dev/null 2>&1
    t1=$(now_ns)
    t2=$(now_ns)
    total=$((total + t1 - t0))
    idle=$((idle + t2 - t1))
    i=$((i + 1))
  done
  awk -v t="$total" -v z="$idle" -v n="$n" 'BEGIN { m = (t - z) / n / 1e6; if (m < 0) m = 0; printf "%.2f", m }'
}

# medians_ms JSON...: the median of every command over the runs of all the hyperfine exports
# given, in ms, in the order of the commands.
medians_ms() {
  python3 -c '
import json, statistics, sys
pooled = None
for path in sys.argv[1:]:
    times = [r["times"] for r in json.load(open(path))["results"]]
    pooled = times if pooled is None else [a + b for a, b in zip(pooled, times)]
print(" ".join("%.2f" % (statistics.median(t) * 1000) for t in pooled))
' "$@"
}

# rounds_of COUNT ROUNDS: "per-round-runs rounds", at least one run in each round. The runs
# are split into rounds so that a burst of load elsewhere on the machine falls on every
# command alike instead of on whichever hyperfine happens to be timing then.
rounds_of() {
  r=$2
  [ "$r" -lt 1 ] && r=1
  [ "$r" -gt "$1" ] && r=$1
  echo "$(( ($1 + r - 1) / r )) $r"
}

mib() {
  awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'
}

# ---------------------------------------------------------------------------------------
# Single catalogues

for n in $sizes; do
  dir=$out/cat-$n
  echo "bench: $n entries: generating, checking, timing"
  $generate catalogue --entries "$n" --seed "$n" --out "$dir" || exit 1
  mv "$dir/FILES.BBS" "$dir/pristine.bbs"
  mkdir -p "$dir/area"
  bytes=$(wc -c <"$dir/pristine.bbs" | tr -d ' ')

  # One checked run on a fresh copy, which also gives the peak memory.
  cp "$dir/pristine.bbs" "$dir/area/FILES.BBS"
  status=0
  (cd "$dir/area" && peak_rss "$dir/rss" "$binary" /N /S </dev/null >"$dir/log" 2>&1) || status=$?
  result=ok
  rss=-
  if [ "$status" -ne 0 ]; then
    result="tavlorn failed, exit status $status (see $dir/log)"
    faults=$((faults + 1))
  else
    rss=$(mib "$(tail -n 1 "$dir/rss")")
    if ! $generate check --result "$dir/area/FILES.BBS" --expect "$dir/expect-NS.bbs" \
        --log "$dir/log" --meta "$dir/meta.json"; then
      result="WRONG (see above)"
      faults=$((faults + 1))
    elif ! cmp -s "$dir/pristine.bbs" "$dir/area/FILES.BAK"; then
      echo "  FAULT: FILES.BAK is missing or is not the old catalogue"
      result="WRONG (FILES.BAK)"
      faults=$((faults + 1))
    fi
  fi

  # sync: no run pays for writing back what the restore left dirty.
  restore="cp '$dir/pristine.bbs' FILES.BBS && rm -f FILES.BAK && sync"
  if [ "$status" -ne 0 ]; then
    times="- - -"
  elif [ "$timer" = hyperfine ]; then
    # shellcheck disable=SC2046 # two numbers
    set -- $(rounds_of "$runs" "$rounds")
    per_round=$1
    round=1
    : >"$dir/hyperfine.txt"
    while [ "$round" -le "$2" ]; do
      (cd "$dir/area" && hyperfine -N --style basic --warmup 2 --runs "$per_round" \
        --prepare "sh -c \"$restore\"" \
        -n "tavlorn /N /S" "'$binary' /N /S" \
        -n "sort -o" "sort -o sorted.txt FILES.BBS" \
        -n "cat" "cat FILES.BBS" \
        --export-json "$dir/times-$round.json" >>"$dir/hyperfine.txt" 2>&1) || {
        echo "bench: hyperfine failed, see $dir/hyperfine.txt" >&2
        exit 1
      }
      round=$((round + 1))
    done
    times=$(medians_ms "$dir"/times-*.json)
  else
    t=$(cd "$dir/area" && loop_ms "$runs" "$restore" "'$binary' /N /S")
    s=$(cd "$dir/area" && loop_ms "$runs" "$restore" "sort -o sorted.txt FILES.BBS")
    c=$(cd "$dir/area" && loop_ms "$runs" "$restore" "cat FILES.BBS")
    times="$t $s $c"
  fi
  echo "$n $bytes $times $rss|$result" >>"$out/results.txt"
done

# ---------------------------------------------------------------------------------------
# Directory tree

tree=$out/tree
echo "bench: tree of $tree_dirs directories x $tree_entries entries: generating, checking, timing"
$generate tree --dirs "$tree_dirs" --entries "$tree_entries" --seed 7 --out "$tree" || exit 1
tree_bytes=$(find "$tree/pristine" -name FILES.BBS -exec cat {} + | wc -c | tr -d ' ')

cp -a "$tree/pristine" "$tree/work"
status=0
(cd "$tree/work" && peak_rss "$tree/rss" "$binary" /ALL </dev/null >"$tree/log" 2>&1) || status=$?
tree_result=ok
tree_rss=-
if [ "$status" -ne 0 ]; then
  tree_result="tavlorn failed, exit status $status (see $tree/log)"
  faults=$((faults + 1))
else
  tree_rss=$(mib "$(tail -n 1 "$tree/rss")")
  if ! $generate check-tree --result "$tree/work" --expect "$tree/expect" \
      --log "$tree/log" --meta "$tree/meta.json"; then
    tree_result="WRONG (see above)"
    faults=$((faults + 1))
  fi
fi

restore_tree="rm -rf '$tree/work' && cp -a '$tree/pristine' '$tree/work' && sync"
run_tree="cd '$tree/work' && '$binary' /ALL"
floor_tree="cd '$tree/pristine' && find . -iname files.bbs -exec cat {} + >/dev/null"
# For information: the bare file work of replacing every catalogue safely, and tavlorn with
# fsync made a no-op (eatmydata, when installed), to tell the file system's share from tavlorn's.
replace_tree="cd '$tree/work' && python3 '$here/replace_floor.py'"
if command -v eatmydata >/dev/null 2>&1; then
  nosync_tree="cd '$tree/work' && eatmydata '$binary' /ALL"
else
  nosync_tree=
fi
if [ "$status" -ne 0 ]; then
  tree_times="- - - -"
elif [ "$timer" = hyperfine ]; then
  set -- -n "tavlorn /ALL" "$run_tree" -n "find + cat" "$floor_tree" \
    -n "replace floor" "$replace_tree"
  [ -n "$nosync_tree" ] && set -- "$@" -n "tavlorn /ALL, no fsync" "$nosync_tree"
  # shellcheck disable=SC2046 # two numbers
  set -- $(rounds_of "$tree_runs" "$tree_rounds") "$@"
  per_round=$1
  round_count=$2
  shift 2
  round=1
  warmup=1
  : >"$tree/hyperfine.txt"
  while [ "$round" -le "$round_count" ]; do
    hyperfine --style basic --warmup "$warmup" --runs "$per_round" --prepare "$restore_tree" \
      "$@" --export-json "$tree/times-$round.json" >>"$tree/hyperfine.txt" 2>&1 || {
      echo "bench: hyperfine failed, see $tree/hyperfine.txt" >&2
      exit 1
    }
    warmup=0
    round=$((round + 1))
  done
  tree_times="$(medians_ms "$tree"/times-*.json) -"
else
  tree_times="$(loop_ms "$tree_runs" "$restore_tree" "$run_tree")"
  tree_times="$tree_times $(loop_ms "$tree_runs" "$restore_tree" "$floor_tree")"
  tree_times="$tree_times $(loop_ms "$tree_runs" "$restore_tree" "$replace_tree")"
  if [ -n "$nosync_tree" ]; then
    tree_times="$tree_times $(loop_ms "$tree_runs" "$restore_tree" "$nosync_tree")"
  fi
  tree_times="$tree_times -"
fi

# ---------------------------------------------------------------------------------------
# Report

if [ "$timer" = hyperfine ]; then
  how="median of $runs runs in $rounds rounds, hyperfine"
else
  how="mean of $runs runs, plain loop"
fi
echo
echo "Catalogue job: tavlorn /N /S on a fresh copy each run, against LC_ALL=C sort -o on the"
echo "same file and cat to /dev/null (the floor); $how; peak RSS of one run"
printf '%8s %9s %11s %9s %8s %13s %10s  %s\n' \
  entries bytes "tavlorn ms" "sort ms" "cat ms" "tavlorn/sort" "peak RSS" result
ratio_last=-
rss_worst=0
while IFS='|' read -r figures result; do
  # shellcheck disable=SC2086 # the figures are words by design
  set -- $figures
  if [ "$3" = - ]; then
    ratio=-
  else
    ratio=$(awk -v t="$3" -v s="$4" 'BEGIN { if (s > 0) printf "%.2f", t / s; else print "-" }')
  fi
  printf '%8s %9s %11s %9s %8s %13s %10s  %s\n' "$1" "$2" "$3" "$4" "$5" "$ratio" "$6 $7" "$result"
  ratio_last=$ratio
done <"$out/results.txt"

for f in "$out"/cat-*/rss; do
  [ -f "$f" ] || continue
  k=$(tail -n 1 "$f")
  [ "$k" -gt "$rss_worst" ] && rss_worst=$k
done

verdict() {
  # verdict VALUE OPERATOR LIMIT
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN {
    if (v == "-") { print "not measured"; exit }
    ok = (op == "<=") ? (v + 0 <= l + 0) : (v + 0 < l + 0)
    print ok ? "met" : "MISSED"
  }'
}

last_size=$(tail -n 1 "$out/results.txt" | cut -d' ' -f1)
echo
echo "Targets:"
echo "  tavlorn/sort at $last_size entries <= 1.0: $ratio_last, $(verdict "$ratio_last" '<=' 1.0)"
rss_mib=$(awk -v k="$rss_worst" 'BEGIN { printf "%.1f", k / 1024 }')
echo "  peak RSS < 8 MiB: $rss_mib MiB at most, $(verdict "$rss_mib" '<' 8)"

# shellcheck disable=SC2086
set -- $tree_times
tree_ratio=$(awk -v t="$1" -v f="$2" 'BEGIN { if (t != "-" && f > 0) printf "%.2f", t / f; else print "-" }')
echo
echo "Tree: tavlorn /ALL over $tree_dirs directories x $tree_entries entries ($(mib $((tree_bytes / 1024))) of catalogues),"
echo "restored before each run, against find . -iname files.bbs -exec cat {} + (the floor)"
printf '  %-24s %10s ms   peak RSS %s\n' "tavlorn /ALL" "$1" "$tree_rss"
printf '  %-24s %10s ms\n' "find + cat (the floor)" "$2"
echo "  ratio tavlorn/floor: $tree_ratio (target <= 3: $(verdict "$tree_ratio" '<=' 3))"
echo "  result: $tree_result"
echo "  for information:"
printf '  %-24s %10s ms   read, write, fsync, link, rename, fsync dir; no sort\n' \
  "replace floor (python)" "$3"
if [ -n "$nosync_tree" ]; then
  printf '  %-24s %10s ms   fsync made a no-op by eatmydata\n' "tavlorn /ALL, no fsync" "$4"
else
  echo "  (install eatmydata to see tavlorn /ALL without fsync as well)"
fi
echo
echo "Details in $out: the data, the log of every checked run and the timer's own output"

if [ "$faults" -ne 0 ]; then
  echo "bench: $faults result(s) wrong or failed" >&2
  exit 1
fi
exit 0
