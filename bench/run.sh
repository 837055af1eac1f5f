#!/bin/sh
# Times tavlorn's catalogue job against GNU sort and cat on generated catalogues, and its
# tree mode against reading every catalogue of the tree; then the preview (tavlorn --diff)
# against the real run of the same switches, on a catalogue and on the tree. Checks every
# result on the way.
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
rm -rf "$out"/cat-* "$out/tree" "$out/results.txt" "$out/preview.txt"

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

# only_catalogue DIR: true when DIR holds FILES.BBS and nothing else (no FILES.SRT, no
# FILES.BAK, no filesbbs.dat), as a preview must leave it.
only_catalogue() {
  [ "$(find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n')" = FILES.BBS ]
}

# apply_patch DIR PATCH: applies PATCH in DIR as a user would (patch -p1, else git apply).
apply_patch() {
  if command -v patch >/dev/null 2>&1; then
    (cd "$1" && patch -p1 -s -F0 <"$2")
  else
    (cd "$1" && git apply "$2")
  fi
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

  # The preview: one checked tavlorn --diff /N /S on a fresh copy, which also gives its peak
  # memory. It must leave the directory as it was, print one summary line, and its diff,
  # applied to the old catalogue, must give what the real run gives.
  cp "$dir/pristine.bbs" "$dir/area/FILES.BBS"
  rm -f "$dir/area/FILES.BAK"
  dstatus=0
  (cd "$dir/area" && peak_rss "$dir/diff-rss" "$binary" --diff /N /S </dev/null \
    >"$dir/tidy.patch" 2>"$dir/diff-log") || dstatus=$?
  dresult=ok
  drss=-
  if [ "$dstatus" -ne 0 ]; then
    dresult="tavlorn --diff failed, exit status $dstatus (see $dir/diff-log)"
    faults=$((faults + 1))
  else
    drss=$(mib "$(tail -n 1 "$dir/diff-rss")")
    mkdir -p "$dir/patched"
    cp "$dir/pristine.bbs" "$dir/patched/FILES.BBS"
    if ! only_catalogue "$dir/area" || ! cmp -s "$dir/pristine.bbs" "$dir/area/FILES.BBS"; then
      echo "  FAULT: tavlorn --diff changed the directory $dir/area"
      dresult="WRONG (wrote files)"
      faults=$((faults + 1))
    elif ! grep -q '^tavlorn: FILES.BBS: .*; would change$' "$dir/diff-log"; then
      echo "  FAULT: no 'would change' summary line in $dir/diff-log"
      dresult="WRONG (summary)"
      faults=$((faults + 1))
    elif ! apply_patch "$dir/patched" "$dir/tidy.patch"; then
      echo "  FAULT: the diff of tavlorn --diff does not apply (see $dir/tidy.patch)"
      dresult="WRONG (diff does not apply)"
      faults=$((faults + 1))
    elif ! $generate check --result "$dir/patched/FILES.BBS" --expect "$dir/expect-NS.bbs"; then
      dresult="WRONG (patched catalogue, see above)"
      faults=$((faults + 1))
    fi
  fi

  # sync: no run pays for writing back what the restore left dirty.
  restore="cp '$dir/pristine.bbs' FILES.BBS && rm -f FILES.BAK && sync"
  if [ "$status" -ne 0 ] || [ "$dstatus" -ne 0 ]; then
    times="- - -"
    dtime=-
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
        -n "tavlorn --diff /N /S" "'$binary' --diff /N /S" \
        --export-json "$dir/times-$round.json" >>"$dir/hyperfine.txt" 2>&1) || {
        echo "bench: hyperfine failed, see $dir/hyperfine.txt" >&2
        exit 1
      }
      round=$((round + 1))
    done
    # shellcheck disable=SC2046 # four numbers
    set -- $(medians_ms "$dir"/times-*.json)
    times="$1 $2 $3"
    dtime=$4
  else
    t=$(cd "$dir/area" && loop_ms "$runs" "$restore" "'$binary' /N /S")
    s=$(cd "$dir/area" && loop_ms "$runs" "$restore" "sort -o sorted.txt FILES.BBS")
    c=$(cd "$dir/area" && loop_ms "$runs" "$restore" "cat FILES.BBS")
    dtime=$(cd "$dir/area" && loop_ms "$runs" "$restore" "'$binary' --diff /N /S")
    times="$t $s $c"
  fi
  echo "$n $bytes $times $rss|$result" >>"$out/results.txt"
  # shellcheck disable=SC2086 # three numbers
  set -- $times
  echo "catalogue, $n entries|$1|$dtime|$rss|$drss|$dresult" >>"$out/preview.txt"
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
# Tree preview: tavlorn --diff /ALL /N /S against the real tavlorn /ALL /N /S

echo "bench: tree, /ALL /N /S and --diff /ALL /N /S: checking, timing"
rm -rf "$tree/work"
cp -a "$tree/pristine" "$tree/work"
ns_status=0
(cd "$tree/work" && peak_rss "$tree/ns-rss" "$binary" /ALL /N /S </dev/null >"$tree/ns-log" 2>&1) ||
  ns_status=$?
ns_result=ok
ns_rss=-
if [ "$ns_status" -ne 0 ]; then
  ns_result="tavlorn failed, exit status $ns_status (see $tree/ns-log)"
  faults=$((faults + 1))
else
  ns_rss=$(mib "$(tail -n 1 "$tree/ns-rss")")
  if ! $generate check-tree --result "$tree/work" --expect "$tree/expect-NS" \
      --log "$tree/ns-log" --meta "$tree/meta.json"; then
    ns_result="WRONG (see above)"
    faults=$((faults + 1))
  fi
fi

rm -rf "$tree/work" "$tree/patched"
cp -a "$tree/pristine" "$tree/work"
td_status=0
(cd "$tree/work" && peak_rss "$tree/diff-rss" "$binary" --diff /ALL /N /S </dev/null \
  >"$tree/tidy.patch" 2>"$tree/diff-log") || td_status=$?
td_result=ok
td_rss=-
if [ "$td_status" -ne 0 ]; then
  td_result="tavlorn --diff failed, exit status $td_status (see $tree/diff-log)"
  faults=$((faults + 1))
else
  td_rss=$(mib "$(tail -n 1 "$tree/diff-rss")")
  cp -a "$tree/pristine" "$tree/patched"
  changed=$(grep -c '; would change$' "$tree/diff-log")
  if ! diff -r "$tree/pristine" "$tree/work" >/dev/null; then
    echo "  FAULT: tavlorn --diff /ALL changed the tree (diff -r $tree/pristine $tree/work)"
    td_result="WRONG (wrote files)"
    faults=$((faults + 1))
  elif [ "$changed" -ne "$tree_dirs" ]; then
    echo "  FAULT: $changed 'would change' summary lines in $tree/diff-log, $tree_dirs expected"
    td_result="WRONG (summary)"
    faults=$((faults + 1))
  elif ! apply_patch "$tree/patched" "$tree/tidy.patch"; then
    echo "  FAULT: the diff of tavlorn --diff /ALL does not apply (see $tree/tidy.patch)"
    td_result="WRONG (diff does not apply)"
    faults=$((faults + 1))
  elif ! $generate check-tree --no-backup --result "$tree/patched" --expect "$tree/expect-NS"; then
    td_result="WRONG (patched tree, see above)"
    faults=$((faults + 1))
  fi
fi

run_tree_ns="cd '$tree/work' && '$binary' /ALL /N /S"
diff_tree="cd '$tree/work' && '$binary' --diff /ALL /N /S"
if [ "$ns_status" -ne 0 ] || [ "$td_status" -ne 0 ]; then
  ns_time=-
  td_time=-
elif [ "$timer" = hyperfine ]; then
  # shellcheck disable=SC2046 # two numbers
  set -- $(rounds_of "$tree_runs" "$tree_rounds")
  per_round=$1
  round_count=$2
  round=1
  warmup=1
  : >"$tree/preview-hyperfine.txt"
  while [ "$round" -le "$round_count" ]; do
    hyperfine --style basic --warmup "$warmup" --runs "$per_round" --prepare "$restore_tree" \
      -n "tavlorn /ALL /N /S" "$run_tree_ns" -n "tavlorn --diff /ALL /N /S" "$diff_tree" \
      --export-json "$tree/preview-$round.json" >>"$tree/preview-hyperfine.txt" 2>&1 || {
      echo "bench: hyperfine failed, see $tree/preview-hyperfine.txt" >&2
      exit 1
    }
    warmup=0
    round=$((round + 1))
  done
  # shellcheck disable=SC2046 # two numbers
  set -- $(medians_ms "$tree"/preview-*.json)
  ns_time=$1
  td_time=$2
else
  ns_time=$(loop_ms "$tree_runs" "$restore_tree" "$run_tree_ns")
  td_time=$(loop_ms "$tree_runs" "$restore_tree" "$diff_tree")
fi
result_tree_ns=$td_result
[ "$ns_result" != ok ] && result_tree_ns="real run: $ns_result"
echo "tree, /ALL, $tree_dirs dirs|$ns_time|$td_time|$ns_rss|$td_rss|$result_tree_ns" >>"$out/preview.txt"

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
echo "Preview: tavlorn --diff against the real run of the same switches (/N /S, on the tree"
echo "/ALL /N /S), each restored before every run; timed as above ($tree_runs runs for the tree);"
echo "peak RSS of one run each"
printf '  %-24s %10s %10s %7s %10s %10s  %s\n' \
  "" "real ms" "--diff ms" ratio "real RSS" "--diff RSS" result
preview_verdicts=
while IFS='|' read -r what real dtime rrss drss presult; do
  pratio=$(awk -v t="$real" -v d="$dtime" 'BEGIN { if (t != "-" && d != "-" && t > 0) printf "%.2f", d / t; else print "-" }')
  printf '  %-24s %10s %10s %7s %10s %10s  %s\n' "$what" "$real" "$dtime" "$pratio" "$rrss" "$drss" "$presult"
  case $what in
    "catalogue, $last_size entries"|tree*) preview_verdicts="$preview_verdicts
  --diff/real, $what <= 3: $pratio, $(verdict "$pratio" '<=' 3)" ;;
  esac
done <"$out/preview.txt"
echo
echo "Targets:$preview_verdicts"
echo
echo "Details in $out: the data, the log of every checked run and the timer's own output"

if [ "$faults" -ne 0 ]; then
  echo "bench: $faults result(s) wrong or failed" >&2
  exit 1
fi
exit 0
