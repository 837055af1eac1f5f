#!/bin/sh
# Measures tavlorn against its goals and checks every result on the way: the catalogue job's
# CPU time against GNU sort's on generated catalogues, and its peak memory; the previews
# (--check, --diff) against the real run of the same switches; tree mode against the bare
# file work of replacing every catalogue as safely (the durable floor). Prints each goal's
# ratio and whether it is met.
#
#   sh bench/run.sh path/to/tavlorn        (or: make bench)
#
# Settings from the environment: BENCH_RUNS (runs per command on a catalogue, default 40),
# BENCH_SIZES (catalogues, entry lines or ENTRIESxLINES per entry, default "100 1000 3300
# 3300x8"), BENCH_TREE_SIZES (trees, DIRECTORIESxENTRIES, default "1000x50 10000x20
# 100000x5"), BENCH_TREE_RUNS (runs per command on a tree; by default 8, 3 and 2 for trees of
# up to 1000, up to 10000 and more directories), BENCH_OUT (default bench/out).
# Exit status: 0 when every result was right (goals met or not), 1 when tavlorn failed or
# wrote a wrong catalogue, 2 for a usage error.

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
here=$(cd "$(dirname "$0")" && pwd) || exit 1
. "$here/programs.sh"
if [ -z "$python" ]; then
  echo "bench: python3 is needed for the generator (Debian: apt-get install python3)" >&2
  exit 2
fi
# The peers, as the files they are: no shim's start is timed with them.
sort_program=$(peer sort) || exit 2
cat_program=$(peer cat) || exit 2
true_program=$(peer true) || exit 2
out=${BENCH_OUT:-$here/out}
runs=${BENCH_RUNS:-40}
sizes=${BENCH_SIZES:-"100 1000 3300 3300x8"}
tree_sizes=${BENCH_TREE_SIZES:-"1000x50 10000x20 100000x5"}
generate() { "$python" "$here/generate.py" "$@"; }
measure() { "$python" "$here/cpu.py" "$@"; }

# tavlorn orders names by their bytes; sort does the same only in the C locale.
LC_ALL=C
export LC_ALL

mkdir -p "$out" || exit 1
rm -rf "$out"/cat-* "$out"/tree-* "$out"/startup-* "$out/catalogues.txt" "$out/previews.txt" \
  "$out/trees.txt"
load_start=$(uptime)

faults=0

# peak_rss FILE command...: runs the command and writes its peak memory in KiB to FILE, or
# "-" where /usr/bin/time (Debian package `time`) is missing: a child that this shell's
# python started would count the interpreter's memory as its own.
peak_rss() {
  rss_file=$1
  shift
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$rss_file" "$@"
  else
    echo - >"$rss_file"
    "$@"
  fi
}

mib() {
  awk -v k="$1" 'BEGIN { if (k == "-") print "-"; else printf "%.1f MiB", k / 1024 }'
}

# ratio A B: A / B with two decimals, "-" where either is missing.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b <= 0) print "-"; else printf "%.2f", a / b }'
}

# verdict VALUE LIMIT: met when VALUE <= LIMIT.
verdict() {
  awk -v v="$1" -v l="$2" 'BEGIN {
    if (v == "-" || l == "-") { print "not measured"; exit }
    print (v + 0 <= l + 0) ? "met" : "MISSED"
  }'
}

# medians JSON NAME...: the median CPU and wall milliseconds of each case NAME, "cpu wall" each.
medians() {
  "$python" -c '
import json, sys
results = json.load(open(sys.argv[1]))
print(" ".join("%.2f %.2f" % (results[n]["median_cpu_ms"], results[n]["median_wall_ms"])
               for n in sys.argv[2:]))
' "$@"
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

# json_case NAME CWD PREPARE STATUS ARGV...: one case for cpu.py, as a line of JSON; with
# NOSYNC_LIB set, the command runs with that library preloaded.
json_case() {
  "$python" -c '
import json, os, sys
name, cwd, prepare, status = sys.argv[1:5]
case = {"name": name, "cwd": cwd, "prepare": prepare, "argv": sys.argv[5:]}
if status != "0":
    case["statuses"] = [int(status)]
if os.environ.get("NOSYNC_LIB"):
    case["env"] = {"LD_PRELOAD": os.environ["NOSYNC_LIB"]}
print(json.dumps(case))
' "$@"
}

# cases FILE LINE...: writes the JSON list of the cases given as lines.
cases() {
  file=$1
  shift
  {
    echo "["
    first=1
    for line in "$@"; do
      [ "$first" -eq 1 ] || echo ","
      first=0
      echo "$line"
    done
    echo "]"
  } >"$file"
}

fault() {
  echo "  FAULT: $1"
  faults=$((faults + 1))
}

# ---------------------------------------------------------------------------------------
# Single catalogues

for shape in $sizes; do
  n=${shape%x*}
  lines=3
  [ "$shape" != "$n" ] && lines=${shape#*x}
  dir=$out/cat-$shape
  echo "bench: catalogue of $n entries x $lines lines: generating, checking, timing"
  generate catalogue --entries "$n" --lines "$lines" --seed "$n" --out "$dir" || exit 1
  mv "$dir/FILES.BBS" "$dir/pristine.bbs"
  mkdir -p "$dir/area" "$dir/sorted"
  bytes=$(wc -c <"$dir/pristine.bbs" | tr -d ' ')
  restore="cp '$dir/pristine.bbs' FILES.BBS && rm -f FILES.BAK && sync"

  # The real run, checked once, which also gives its peak memory; then sort's.
  cp "$dir/pristine.bbs" "$dir/area/FILES.BBS"
  status=0
  (cd "$dir/area" && peak_rss "$dir/rss" "$binary" /N /S </dev/null >"$dir/log" 2>&1) || status=$?
  result=ok
  if [ "$status" -ne 0 ]; then
    result="tavlorn failed, exit status $status (see $dir/log)"
    faults=$((faults + 1))
  elif ! generate check --result "$dir/area/FILES.BBS" --expect "$dir/expect-NS.bbs" \
      --log "$dir/log" --meta "$dir/meta.json"; then
    result="WRONG (see above)"
    faults=$((faults + 1))
  elif ! cmp -s "$dir/pristine.bbs" "$dir/area/FILES.BAK"; then
    fault "FILES.BAK is missing or is not the old catalogue"
    result="WRONG (FILES.BAK)"
  fi
  rss=$(tail -n 1 "$dir/rss")
  cp "$dir/pristine.bbs" "$dir/sorted/FILES.BBS"
  (cd "$dir/sorted" && peak_rss "$dir/sort-rss" "$sort_program" -o sorted.txt FILES.BBS) || exit 1
  sort_rss=$(tail -n 1 "$dir/sort-rss")

  # --check: status 5, the one line, the directory as it was.
  cp "$dir/pristine.bbs" "$dir/area/FILES.BBS"
  rm -f "$dir/area/FILES.BAK"
  cstatus=0
  (cd "$dir/area" && peak_rss "$dir/check-rss" "$binary" --check /N /S </dev/null \
    >"$dir/check-out" 2>"$dir/check-log") || cstatus=$?
  presult=ok
  if [ "$cstatus" -ne 5 ]; then
    presult="tavlorn --check: exit status $cstatus, 5 expected (see $dir/check-log)"
    faults=$((faults + 1))
  elif [ "$(cat "$dir/check-out")" != "FILES.BBS would change" ] || ! only_catalogue "$dir/area" ||
      ! cmp -s "$dir/pristine.bbs" "$dir/area/FILES.BBS"; then
    fault "tavlorn --check printed other than its one line or changed $dir/area"
    presult="WRONG (--check)"
  fi
  check_rss=$(tail -n 1 "$dir/check-rss")

  # --diff: the directory as it was, one summary line, and a diff that, applied to the old
  # catalogue, gives what the real run gives.
  dstatus=0
  (cd "$dir/area" && peak_rss "$dir/diff-rss" "$binary" --diff /N /S </dev/null \
    >"$dir/tidy.patch" 2>"$dir/diff-log") || dstatus=$?
  if [ "$dstatus" -ne 0 ]; then
    presult="tavlorn --diff failed, exit status $dstatus (see $dir/diff-log)"
    faults=$((faults + 1))
  else
    mkdir -p "$dir/patched"
    cp "$dir/pristine.bbs" "$dir/patched/FILES.BBS"
    if ! only_catalogue "$dir/area" || ! cmp -s "$dir/pristine.bbs" "$dir/area/FILES.BBS"; then
      fault "tavlorn --diff changed the directory $dir/area"
      presult="WRONG (wrote files)"
    elif ! grep -q '^tavlorn: FILES.BBS: .*; would change$' "$dir/diff-log"; then
      fault "no 'would change' summary line in $dir/diff-log"
      presult="WRONG (summary)"
    elif ! apply_patch "$dir/patched" "$dir/tidy.patch"; then
      fault "the diff of tavlorn --diff does not apply (see $dir/tidy.patch)"
      presult="WRONG (diff does not apply)"
    elif ! generate check --result "$dir/patched/FILES.BBS" --expect "$dir/expect-NS.bbs"; then
      presult="WRONG (patched catalogue, see above)"
      faults=$((faults + 1))
    fi
  fi
  diff_rss=$(tail -n 1 "$dir/diff-rss")

  if [ "$status" -ne 0 ] || [ "$cstatus" -ne 5 ] || [ "$dstatus" -ne 0 ]; then
    figures="- - - - - - - - - -"
  else
    # Every run on a fresh copy, synced so that no run pays for writing back what the
    # restore left dirty; the five commands take turns run by run.
    cases "$dir/cases.json" \
      "$(json_case run "$dir/area" "$restore" 0 "$binary" /N /S)" \
      "$(json_case sort "$dir/sorted" "$restore" 0 "$sort_program" -o sorted.txt FILES.BBS)" \
      "$(json_case cat "$dir/sorted" "" 0 "$cat_program" FILES.BBS)" \
      "$(json_case check "$dir/area" "$restore" 5 "$binary" --check /N /S)" \
      "$(json_case diff "$dir/area" "$restore" 0 "$binary" --diff /N /S)"
    measure --runs "$runs" --out "$dir/times.json" "$dir/cases.json" || {
      echo "bench: the timed runs failed (see $dir)" >&2
      exit 1
    }
    figures=$(medians "$dir/times.json" run sort cat check diff)
  fi
  # shellcheck disable=SC2086 # ten numbers: cpu and wall of each
  set -- $figures
  echo "$shape $n $lines $bytes $1 $3 $5 $2 $4 $rss $sort_rss|$result" >>"$out/catalogues.txt"
  echo "$shape $1 $7 $9 $check_rss $diff_rss|$presult" >>"$out/previews.txt"
done

# ---------------------------------------------------------------------------------------
# Start-up: the program that only starts and ends, against the system's

startup_runs=${BENCH_START_RUNS:-200}
echo "bench: start-up: tavlorn --version against $true_program, timing"
version=$("$binary" --version </dev/null 2>&1)
startup_result=ok
case $version in
  "tavlorn "*) ;;
  *)
    fault "tavlorn --version printed: $version"
    startup_result="WRONG (--version)"
    ;;
esac
cases "$out/startup-cases.json" \
  "$(json_case true "$out" "" 0 "$true_program")" \
  "$(json_case version "$out" "" 0 "$binary" --version)"
measure --runs "$startup_runs" --out "$out/startup-times.json" "$out/startup-cases.json" || {
  echo "bench: the timed start-ups failed (see $out)" >&2
  exit 1
}
startup_figures=$(medians "$out/startup-times.json" true version)

# ---------------------------------------------------------------------------------------
# Directory trees

first_tree=1
for shape in $tree_sizes; do
  dirs=${shape%x*}
  entries=${shape#*x}
  [ "$shape" = "$dirs" ] && entries=50
  tree=$out/tree-$dirs
  if [ -n "${BENCH_TREE_RUNS:-}" ]; then
    tree_runs=$BENCH_TREE_RUNS
  elif [ "$dirs" -le 1000 ]; then
    tree_runs=8
  elif [ "$dirs" -le 10000 ]; then
    tree_runs=3
  else
    tree_runs=2
  fi
  echo "bench: tree of $dirs directories x $entries entries: generating, checking, timing"
  generate tree --dirs "$dirs" --entries "$entries" --seed 7 --out "$tree" || exit 1

  rm -rf "$tree/work"
  cp -a "$tree/pristine" "$tree/work"
  status=0
  (cd "$tree/work" && peak_rss "$tree/rss" "$binary" /ALL </dev/null >"$tree/log" 2>&1) ||
    status=$?
  result=ok
  if [ "$status" -ne 0 ]; then
    result="tavlorn failed, exit status $status (see $tree/log)"
    faults=$((faults + 1))
  elif ! generate check-tree --result "$tree/work" --expect "$tree/expect" \
      --log "$tree/log" --meta "$tree/meta.json"; then
    result="WRONG (see above)"
    faults=$((faults + 1))
  fi
  tree_rss=$(tail -n 1 "$tree/rss")

  restore_tree="rm -rf work && cp -a pristine work && sync"
  # For information on the smallest tree: tavlorn with fsync made a no-op (eatmydata's
  # library, when installed), to tell the disk's share from tavlorn's.
  nosync=
  if [ "$first_tree" -eq 1 ] && [ -n "$nosync_lib" ]; then
    nosync=$(NOSYNC_LIB=$nosync_lib json_case nosync "$tree/work" "$restore_tree" 0 "$binary" /ALL)
  fi
  if [ "$status" -ne 0 ]; then
    figures="- - - - - -"
  else
    run_case=$(json_case run "$tree/work" "$restore_tree" 0 "$binary" /ALL)
    floor_case=$(json_case floor "$tree/work" "$restore_tree" 0 "$python" "$here/replace_floor.py")
    if [ -n "$nosync" ]; then
      cases "$tree/cases.json" "$run_case" "$floor_case" "$nosync"
    else
      cases "$tree/cases.json" "$run_case" "$floor_case"
    fi
    # The restore runs in the tree, the command in its copy.
    "$python" -c '
import json, sys
cases = json.load(open(sys.argv[1]))
for case in cases:
    case["prepare_cwd"] = sys.argv[2]
json.dump(cases, open(sys.argv[1], "w"))
' "$tree/cases.json" "$tree"
    measure --runs "$tree_runs" --warmup 0 --out "$tree/times.json" "$tree/cases.json" || {
      echo "bench: the timed runs failed (see $tree)" >&2
      exit 1
    }
    if [ -n "$nosync" ]; then
      figures=$(medians "$tree/times.json" run floor nosync)
    else
      figures="$(medians "$tree/times.json" run floor) - -"
    fi
  fi
  # shellcheck disable=SC2086 # six numbers: cpu and wall of each
  set -- $figures
  echo "$dirs $entries $tree_runs $2 $4 $1 $3 $6 $tree_rss|$result" >>"$out/trees.txt"

  # The tree preview, on the smallest tree: --diff /ALL /N /S against the real /ALL /N /S.
  if [ "$first_tree" -eq 1 ]; then
    rm -rf "$tree/work"
    cp -a "$tree/pristine" "$tree/work"
    ns_status=0
    (cd "$tree/work" && "$binary" /ALL /N /S </dev/null >"$tree/ns-log" 2>&1) || ns_status=$?
    tresult=ok
    if [ "$ns_status" -ne 0 ]; then
      tresult="tavlorn /ALL /N /S failed, exit status $ns_status (see $tree/ns-log)"
      faults=$((faults + 1))
    elif ! generate check-tree --result "$tree/work" --expect "$tree/expect-NS" \
        --log "$tree/ns-log" --meta "$tree/meta.json"; then
      tresult="WRONG (see above)"
      faults=$((faults + 1))
    fi
    rm -rf "$tree/work" "$tree/patched"
    cp -a "$tree/pristine" "$tree/work"
    td_status=0
    (cd "$tree/work" && "$binary" --diff /ALL /N /S </dev/null >"$tree/tidy.patch" \
      2>"$tree/diff-log") || td_status=$?
    if [ "$td_status" -ne 0 ]; then
      tresult="tavlorn --diff /ALL failed, exit status $td_status (see $tree/diff-log)"
      faults=$((faults + 1))
    else
      cp -a "$tree/pristine" "$tree/patched"
      changed=$(grep -c '; would change$' "$tree/diff-log")
      if ! diff -r "$tree/pristine" "$tree/work" >/dev/null; then
        fault "tavlorn --diff /ALL changed the tree (diff -r $tree/pristine $tree/work)"
        tresult="WRONG (wrote files)"
      elif [ "$changed" -ne "$dirs" ]; then
        fault "$changed 'would change' summary lines in $tree/diff-log, $dirs expected"
        tresult="WRONG (summary)"
      elif ! apply_patch "$tree/patched" "$tree/tidy.patch"; then
        fault "the diff of tavlorn --diff /ALL does not apply (see $tree/tidy.patch)"
        tresult="WRONG (diff does not apply)"
      elif ! generate check-tree --no-backup --result "$tree/patched" \
          --expect "$tree/expect-NS"; then
        tresult="WRONG (patched tree, see above)"
        faults=$((faults + 1))
      fi
    fi
    if [ "$ns_status" -ne 0 ] || [ "$td_status" -ne 0 ]; then
      tree_preview="- - - -"
    else
      cases "$tree/preview-cases.json" \
        "$(json_case run "$tree/work" "$restore_tree" 0 "$binary" /ALL /N /S)" \
        "$(json_case diff "$tree/work" "$restore_tree" 0 "$binary" --diff /ALL /N /S)"
      "$python" -c '
import json, sys
cases = json.load(open(sys.argv[1]))
for case in cases:
    case["prepare_cwd"] = sys.argv[2]
json.dump(cases, open(sys.argv[1], "w"))
' "$tree/preview-cases.json" "$tree"
      measure --runs "$tree_runs" --warmup 0 --out "$tree/preview-times.json" \
        "$tree/preview-cases.json" || exit 1
      tree_preview=$(medians "$tree/preview-times.json" run diff)
    fi
    tree_preview_line="$dirs $tree_preview|$tresult"
  fi
  first_tree=0
done

# ---------------------------------------------------------------------------------------
# Report

load_end=$(uptime)
echo
echo "Catalogue job: tavlorn /N /S on a fresh copy each run, against LC_ALL=C sort -o on the"
echo "same file and cat to /dev/null (the floor); CPU is user + system time, the median of"
echo "$runs runs taken in turns with the previews; peak RSS of one run"
printf '%7s %5s %8s %9s %8s %7s %8s %10s %8s %10s %10s  %s\n' entries lines bytes \
  "tavlorn" "sort" "cat" "ratio" "tavlorn" "sort" "tavlorn" "sort" result
printf '%7s %5s %8s %9s %8s %7s %8s %10s %8s %10s %10s\n' "" "" "" "CPU ms" "CPU ms" \
  "CPU ms" "CPU" "wall ms" "wall ms" "peak RSS" "peak RSS"
goal_shape=
while IFS='|' read -r figures result; do
  # shellcheck disable=SC2086 # the figures are words by design
  set -- $figures
  printf '%7s %5s %8s %9s %8s %7s %8s %10s %8s %10s %10s  %s\n' "$2" "$3" "$4" "$5" "$6" \
    "$7" "$(ratio "$5" "$6")" "$8" "$9" "$(mib "${10}")" "$(mib "${11}")" "$result"
  goal_shape=$1
  goal_cpu=$(ratio "$5" "$6")
  [ "$1" = 100 ] && small_cpu=$goal_cpu
  goal_rss=${10}
  goal_sort_rss=${11}
done <"$out/catalogues.txt"

echo
echo "Previews: tavlorn --check and --diff /N /S against the real run /N /S, CPU, same runs"
printf '%7s %9s %9s %7s %9s %7s %10s %10s  %s\n' catalog "run" "--check" ratio "--diff" ratio \
  "--check" "--diff" result
printf '%7s %9s %9s %7s %9s %7s %10s %10s\n' "" "CPU ms" "CPU ms" "" "CPU ms" "" "peak RSS" \
  "peak RSS"
while IFS='|' read -r figures result; do
  # shellcheck disable=SC2086
  set -- $figures
  printf '%7s %9s %9s %7s %9s %7s %10s %10s  %s\n' "$1" "$2" "$3" "$(ratio "$3" "$2")" "$4" \
    "$(ratio "$4" "$2")" "$(mib "$5")" "$(mib "$6")" "$result"
  if [ "$1" = "$goal_shape" ]; then
    goal_check=$(ratio "$3" "$2")
    goal_diff=$(ratio "$4" "$2")
  fi
done <"$out/previews.txt"

# shellcheck disable=SC2086 # four numbers: cpu and wall of each
set -- $startup_figures
startup_ratio=$(ratio "$3" "$1")
echo
echo "Start-up: tavlorn --version against $true_program, which only starts and ends; CPU and"
echo "wall, the medians of $startup_runs runs taken in turns"
printf '%22s %9s %9s %7s  %s\n' "" "CPU ms" "wall ms" ratio result
printf '%22s %9s %9s %7s\n' "$true_program" "$1" "$2" ""
printf '%22s %9s %9s %7s  %s\n' "tavlorn --version" "$3" "$4" "$startup_ratio" "$startup_result"

echo
echo "Trees: tavlorn /ALL on a fresh copy each run (rm -rf, cp -a, sync before it), against"
echo "bench/replace_floor.py, the bare file work of replacing every catalogue as safely (read,"
echo "write FILES.SRT, fsync, link FILES.BAK, rename, fsync the directory); medians, taken in turns"
printf '%7s %7s %4s %10s %10s %6s %9s %9s %10s %9s  %s\n' dirs entries runs "tavlorn" "floor" \
  ratio "tavlorn" "floor" "no fsync" "tavlorn" result
printf '%7s %7s %4s %10s %10s %6s %9s %9s %10s %9s\n' "" "" "" "wall ms" "wall ms" "" "CPU ms" \
  "CPU ms" "wall ms" "peak RSS"
tree_goals=
while IFS='|' read -r figures result; do
  # shellcheck disable=SC2086
  set -- $figures
  tratio=$(ratio "$4" "$5")
  printf '%7s %7s %4s %10s %10s %6s %9s %9s %10s %9s  %s\n' "$1" "$2" "$3" "$4" "$5" "$tratio" \
    "$6" "$7" "$8" "$(mib "$9")" "$result"
  tree_goals="$tree_goals
  tree of $1 directories, wall tavlorn / durable floor <= 1.1: $tratio, $(verdict "$tratio" 1.1)"
done <"$out/trees.txt"
if [ -n "${tree_preview_line:-}" ]; then
  preview_figures=${tree_preview_line%%|*}
  # shellcheck disable=SC2086
  set -- $preview_figures
  echo "  for information, --diff /ALL /N /S against /ALL /N /S on $1 directories, wall ms:" \
    "$5 against $3 (CPU ms $4 against $2); ${tree_preview_line#*|}"
fi

echo
echo "Goals:"
echo "  catalogue 100, CPU tavlorn / sort <= 1.0: ${small_cpu:--}, $(verdict "${small_cpu:--}" 1.0)"
if [ -n "$goal_shape" ]; then
  echo "  catalogue $goal_shape, CPU tavlorn / sort <= 0.35: $goal_cpu," \
    "$(verdict "$goal_cpu" 0.35)"
  rss_verdict="not measured"
  if [ "$goal_rss" != - ] && [ "$goal_sort_rss" != - ]; then
    rss_verdict=$(verdict "$goal_rss" "$goal_sort_rss")
  fi
  echo "  catalogue $goal_shape, peak RSS tavlorn <= sort: $(mib "$goal_rss") against" \
    "$(mib "$goal_sort_rss"), $rss_verdict"
  echo "  catalogue $goal_shape, CPU --check / run <= 0.5: ${goal_check:--}," \
    "$(verdict "${goal_check:--}" 0.5)"
  echo "  catalogue $goal_shape, CPU --diff / run <= 1.5: ${goal_diff:--}," \
    "$(verdict "${goal_diff:--}" 1.5)"
fi
echo "  start-up, CPU tavlorn --version / true <= 1.1: $startup_ratio," \
  "$(verdict "$startup_ratio" 1.1)"
[ -n "$tree_goals" ] && echo "${tree_goals#?}"
echo
echo "Counts that do not move with the load (bench/counts.sh), on the catalogues of 100 and 3300x8:"
sh "$here/counts.sh" "$binary" "$out/cat-100" "$out/cat-3300x8"
echo
echo "Programs: $(programs_line sort cat true)"
echo "Load when the bench started: $load_start"
echo "Load when it ended:          $load_end"
echo "Details in $out: the data, the log of every checked run and the timed runs' figures"

if [ "$faults" -ne 0 ]; then
  echo "bench: $faults result(s) wrong or failed" >&2
  exit 1
fi
exit 0
