#!/bin/sh
# Times tavlorn's read-only views (--list=json, text, html and atom /ALL, --report=json /ALL) on
# the 1000-area tree against the read-only floor (bench/read_floor.c: find every catalogue, read
# it once, stat every listed name), checks what they say, and measures the peak memory of
# --list=json /ALL and --list=html /ALL over 100,000 catalogues of 20 entries.
#
#   sh bench/views.sh path/to/tavlorn        (make bench runs it too)
#
# Settings from the environment: BENCH_RUNS (timed runs, default 30), BENCH_TREE_DIRS (default
# 1000), BENCH_SCALE_AREAS (catalogues of the memory row, default 100000; 0 leaves the row out),
# BENCH_OUT (default bench/out).
# Exit status: 0 when every result was right (targets met or not), 1 when tavlorn failed or
# said something wrong, 2 for a usage error.
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: sh bench/views.sh path/to/tavlorn" >&2
  exit 2
fi
case $1 in
  /*) binary=$1 ;;
  *) binary=$(pwd)/$1 ;;
esac
for tool in hyperfine python3 cc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "bench: $tool is needed here (Debian: apt-get install hyperfine python3 gcc)" >&2
    exit 2
  fi
done
here=$(cd "$(dirname "$0")" && pwd)
. "$here/programs.sh"
if [ -z "$python" ]; then
  echo "bench: python3 does not tell the interpreter it runs" >&2
  exit 2
fi
out=${BENCH_OUT:-$here/out}/views
runs=${BENCH_RUNS:-30}
dirs=${BENCH_TREE_DIRS:-1000}
scale=${BENCH_SCALE_AREAS:-100000}
rm -rf "$out" && mkdir -p "$out" || exit 1
faults=0

mib() {
  awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}

verdict() {
  # verdict VALUE OPERATOR LIMIT
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN {
    if (v == "-") { print "not measured"; exit }
    ok = (op == "<=") ? (v + 0 <= l + 0) : (v + 0 < l + 0)
    print ok ? "met" : "MISSED"
  }'
}

echo "bench: views: the tree of $dirs directories, its files, the floor"
"$python" "$here/generate.py" tree --dirs "$dirs" --entries 50 --seed 7 --out "$out/generated" || exit 1
mv "$out/generated/pristine" "$out/area"
rm -rf "$out/generated"
# Every 20th name stays missing; the others get sparse files of their listed sizes.
"$python" "$here/views.py" files --tree "$out/area" --every 20 >"$out/files.json" || exit 1
cc -O2 -o "$out/read_floor" "$here/read_floor.c" || exit 1

# One checked run of each: the counts must be those of the files made.
(cd "$out/area" && "$binary" --list=json /ALL >"$out/list.json" 2>"$out/list-errors.txt")
list_status=$?
(cd "$out/area" && "$binary" --report=json /ALL >"$out/report.json" 2>"$out/report-errors.txt")
report_status=$?
if ! "$python" - "$out" "$dirs" "$list_status" "$report_status" <<'EOF'; then
import json, sys
out, dirs, list_status, report_status = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
made = json.load(open(out + "/files.json"))
faults = []
if list_status != 0:
    faults.append("--list=json ended with status %d" % list_status)
if report_status != 5:
    faults.append("--report=json ended with status %d, not 5" % report_status)
listed = json.load(open(out + "/list.json"))
totals = listed["totals"]
if totals["areas"] != dirs:
    faults.append("--list=json names %d catalogues, not %d" % (totals["areas"], dirs))
if totals["counts"]["entries"] != made["names"] or totals["counts"]["present"] != made["present"]:
    faults.append("--list=json counts %s, the tree has %s" % (totals["counts"], made))
reported = json.load(open(out + "/report.json"))["totals"]
if reported["missing"] != made["names"] - made["present"] or reported["unlisted"] != 0:
    faults.append("--report=json finds %d missing and %d unlisted, the tree has %d missing and 0"
                  % (reported["missing"], reported["unlisted"], made["names"] - made["present"]))
for fault in faults:
    print("  FAULT: " + fault)
sys.exit(1 if faults else 0)
EOF
  faults=$((faults + 1))
fi

(cd "$out/area" && hyperfine -N -i --style basic --warmup 3 --runs "$runs" --output=null \
  -n "tavlorn --list=json /ALL" "'$binary' --list=json /ALL" \
  -n "tavlorn --report=json /ALL" "'$binary' --report=json /ALL" \
  -n "tavlorn --list=text /ALL" "'$binary' --list=text /ALL" \
  -n "tavlorn --list=html /ALL" "'$binary' --list=html /ALL --link=https://bbs.example/files" \
  -n "tavlorn --list=atom /ALL" "'$binary' --list=atom /ALL --link=https://bbs.example/files" \
  -n "read-only floor" "'$out/read_floor'" \
  --export-json "$out/times.json" >"$out/hyperfine.txt" 2>&1) || {
  echo "bench: hyperfine failed, see $out/hyperfine.txt" >&2
  exit 1
}
# shellcheck disable=SC2046 # three numbers
set -- $("$python" -c '
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
print(" ".join("%.2f" % (statistics.median(r["times"]) * 1000) for r in results))
' "$out/times.json")
list_ms=$1
report_ms=$2
text_ms=$3
html_ms=$4
atom_ms=$5
floor_ms=$6
ratio() {
  awk -v t="$1" -v f="$floor_ms" 'BEGIN { printf "%.2f", t / f }'
}
list_ratio=$(ratio "$list_ms")
report_ratio=$(ratio "$report_ms")
text_ratio=$(ratio "$text_ms")
html_ratio=$(ratio "$html_ms")
atom_ratio=$(ratio "$atom_ms")

rss=-
html_rss=-
scale_result="left out (BENCH_SCALE_AREAS=0)"
scale_seconds=-
if [ "$scale" -gt 0 ]; then
  echo "bench: views: $scale catalogues of 20 entries"
  "$python" "$here/views.py" scale --dirs "$scale" --entries 20 --out "$out/scale" || exit 1
  start=$(date +%s%N)
  (cd "$out/scale" && /usr/bin/time -f %M -o "$out/scale-rss" "$binary" --list=json /ALL \
    2>"$out/scale-errors.txt" | tail -c 300 >"$out/scale-tail.txt")
  end=$(date +%s%N)
  scale_seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) / 1e9 }')
  rss=$(mib "$(tail -n 1 "$out/scale-rss")")
  (cd "$out/scale" && /usr/bin/time -f %M -o "$out/scale-html-rss" "$binary" --list=html /ALL \
    2>"$out/scale-html-errors.txt" | tail -c 3000 >"$out/scale-html-tail.txt")
  html_rss=$(mib "$(tail -n 1 "$out/scale-html-rss")")
  if ! grep -q "Total: $scale areas, $((scale * 20)) files" "$out/scale-html-tail.txt"; then
    echo "  FAULT: the page of $scale catalogues does not end in their totals (see $out/scale-html-tail.txt)"
    scale_result=WRONG
    faults=$((faults + 1))
  fi
  if grep -q "\"totals\":{\"areas\":$scale,\"counts\":{\"entries\":$((scale * 20))," \
      "$out/scale-tail.txt"; then
    scale_result=ok
  else
    echo "  FAULT: the list of $scale catalogues does not end in their totals (see $out/scale-tail.txt)"
    scale_result=WRONG
    faults=$((faults + 1))
  fi
  # About 800 MiB of small files: not kept.
  rm -rf "$out/scale"
fi

made=$(cat "$out/files.json")
echo
echo "Views: on the tree of $dirs directories x 50 entry lines ($made), against the"
echo "read-only floor (find every catalogue, read it once, stat every listed name); median of"
echo "$runs runs, hyperfine, output to /dev/null"
printf '  %-22s %10s ms\n' "--list=json /ALL" "$list_ms" "--report=json /ALL" "$report_ms" \
  "--list=text /ALL" "$text_ms" "--list=html /ALL" "$html_ms" "--list=atom /ALL" "$atom_ms" \
  "read-only floor" "$floor_ms"
echo
echo "Targets:"
echo "  --list=json /ALL / floor <= 1.5: $list_ratio, $(verdict "$list_ratio" '<=' 1.5)"
echo "  --report=json /ALL / floor <= 1.5: $report_ratio, $(verdict "$report_ratio" '<=' 1.5)"
echo "  --list=text /ALL / floor <= 1.5: $text_ratio, $(verdict "$text_ratio" '<=' 1.5)"
echo "  --list=html /ALL / floor <= 1.5: $html_ratio, $(verdict "$html_ratio" '<=' 1.5)"
echo "  --list=atom /ALL / floor <= 1.5: $atom_ratio, $(verdict "$atom_ratio" '<=' 1.5)"
echo "  $scale catalogues x 20 entries, --list=json /ALL: peak RSS $rss MiB in $scale_seconds s" \
  "(< 64 MiB: $(verdict "$rss" '<' 64)), result $scale_result"
echo "  $scale catalogues x 20 entries, --list=html /ALL: peak RSS $html_rss MiB" \
  "(< 64 MiB: $(verdict "$html_rss" '<' 64))"
echo
echo "Details in $out"

if [ "$faults" -ne 0 ]; then
  echo "bench: views: $faults result(s) wrong" >&2
  exit 1
fi
exit 0
